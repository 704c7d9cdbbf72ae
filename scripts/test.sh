#!/usr/bin/env bash
# Installs what is missing, checks the format, builds, runs every test and a bounded fuzz
# run, runs clang-tidy, and runs every test again under ASan and UBSan.
#   BUILD_DIR (build-test), SANITIZE_BUILD_DIR (build-sanitize), FUZZ_SECONDS (60),
#   TIDY_SECONDS (1800); CI=true turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage() {
  echo "== $1 (the previous step took $((SECONDS - stage_start)) s)"
  stage_start=$SECONDS
}

stage "dependencies"
bash scripts/install-deps.sh
stage "format"
bash scripts/format.sh --check
bash scripts/start-firebird.sh

WERROR=OFF
[ "${CI:-}" = true ] && WERROR=ON
BUILD=${BUILD_DIR:-build-test}
stage "build"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALINTE_WERROR="$WERROR" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

# A bounded fuzz run of the document checks; its long output goes to a log.
stage "fuzz"
mkdir -p "$BUILD"
if ! FUZZ_BUILD_DIR="$BUILD/fuzz" bash fuzz/run.sh "${FUZZ_SECONDS:-60}" >"$BUILD/fuzz.log" 2>&1; then
  tail -40 "$BUILD/fuzz.log"
  exit 1
fi
tail -1 "$BUILD/fuzz.log"

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
stage "tests"
# The stores' regional settings (ctest sets them for each test as well).
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
(cd "$BUILD" && ctest --output-on-failure -j"$jobs")

stage "clang-tidy"
bash scripts/tidy.sh "$BUILD"

# Every test again, under ASan and UBSan, in a build of its own; the sanitizers' options
# and suppressions come with the build's tests (tests/CMakeLists.txt).
SANITIZE=${SANITIZE_BUILD_DIR:-build-sanitize}
stage "sanitizers"
cmake -S . -B "$SANITIZE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALINTE_SANITIZE=ON \
  -DORVALINTE_BENCH=OFF -DORVALINTE_WERROR="$WERROR" >/dev/null
cmake --build "$SANITIZE" -j"$(nproc)"
(cd "$SANITIZE" && ctest --output-on-failure -j"$jobs")
stage "done"
echo "test.sh: everything passed"
