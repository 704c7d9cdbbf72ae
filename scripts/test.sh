#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (and a bounded fuzz run).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/start-firebird.sh

BUILD=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

# A bounded fuzz run of the document checks; its long output goes to a log.
mkdir -p "$BUILD"
if ! FUZZ_BUILD_DIR="$BUILD/fuzz" bash fuzz/run.sh "${FUZZ_SECONDS:-60}" >"$BUILD/fuzz.log" 2>&1; then
  tail -40 "$BUILD/fuzz.log"
  exit 1
fi
tail -1 "$BUILD/fuzz.log"

# The stores' regional settings (ctest sets them for each test as well).
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
(cd "$BUILD" && ctest --output-on-failure -j"$(( $(nproc) > 8 ? 8 : $(nproc) ))")
