#!/usr/bin/env bash
# Runs the cross-built tests that need no server under Wine, on the offscreen platform, with
# Brazilian regional settings (Wine takes the Windows user locale from LANG).
#   wine-tests.sh BUILD STAGE
set -euo pipefail
BUILD=$1 STAGE=$2
WINE=${WINE:-/usr/lib/wine/wine64}
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 WINEDEBUG=-all QT_QPA_PLATFORM=offscreen
# The build names its Wine tests in wine-tests.txt (a renamed test leaves its old program behind).
mapfile -t programs <"$BUILD/wine-tests.txt"
# The tests run from a copy of the staged program, so that Qt finds its plugins and DLLs beside
# them as it does for the installed station.
RUN="$BUILD/wine-tests"
rm -rf "$RUN" && cp -r "$STAGE" "$RUN" && cp "${programs[@]}" "$RUN/"
export ORVALINTE_SOURCE_DIR="$("$WINE" winepath -w "$(pwd)" 2>/dev/null)"
failed=0 passed=0
for program in "${programs[@]}"; do
  exe="$RUN/$(basename "$program")"
  name=$(basename "$program" .exe)
  log="$BUILD/wine-$name.log"
  if "$WINE" "$exe" --gtest_brief=1 >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "PASS $name: $(grep -E '^\[  PASSED  \]' "$log" | tail -1)"
  else
    failed=$((failed + 1))
    echo "FAIL $name (log: $log)"
    tail -30 "$log"
  fi
done
echo "Wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
