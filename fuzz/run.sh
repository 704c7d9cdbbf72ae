#!/usr/bin/env bash
# Builds the document-routine fuzzer with clang and runs it for a bounded time.
#   bash fuzz/run.sh [SECONDS]     (default 60)
# Exits non-zero when the build fails or the fuzzer finds a crash, a sanitizer report or a
# broken property; the failing input is left in build-fuzz/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
cxx="${FUZZ_CXX:-clang++}"
mkdir -p "$out/corpus"

# Only the sources under test, with Qt Core; no CMake project, no other subsystem.
read -r -a qt_flags <<<"$(pkg-config --cflags --libs Qt6Core)"
"$cxx" -std=c++20 -g -O1 -fPIC \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  -DQT_NO_KEYWORDS -DQT_USE_QSTRINGBUILDER \
  -I"$root/src" \
  "$root/fuzz/fuzz_documents.cpp" "$root/src/clients/Comum.cpp" "$root/src/clients/ValidadorIE.cpp" \
  "${qt_flags[@]}" \
  -o "$out/fuzz_documents"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
status=0
"$out/fuzz_documents" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=512 \
  -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" "$root/fuzz/seeds" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz_documents failed with status $status; failing input in $out/" >&2
  exit "$status"
fi
echo "fuzz_documents: no failure in ${seconds}s"
