#!/usr/bin/env bash
# Runs the cross-built tests under Wine, with Brazilian regional settings (Wine takes the Windows
# user locale from LANG). Wine does not hand QT_* variables on: the widget tests' main picks the
# offscreen platform itself. The database tests reach the local Firebird server over TCP through
# the cross-built client library, as the installed station does; their databases live in a folder
# of the server's machine that both the server and the Wine process write in.
#   wine-tests.sh BUILD STAGE QT
set -euo pipefail
BUILD=$1 STAGE=$2 QT=$3
WINE=${WINE:-/usr/lib/wine/wine64}
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 WINEDEBUG=-all
# The build names its Wine tests in wine-tests.txt (a renamed test leaves its old program behind).
mapfile -t programs <"$BUILD/wine-tests.txt"
# WINE_TESTS=regex runs only the programs whose names match (the list stays the build's).
if [ -n "${WINE_TESTS:-}" ]; then
  mapfile -t programs < <(printf '%s\n' "${programs[@]}" | grep -E "/(${WINE_TESTS})\.exe$")
fi
# The tests run from a copy of the staged program, so that Qt finds its plugins and DLLs beside
# them as it does for the installed station.
RUN="$BUILD/wine-tests"
rm -rf "$RUN" && cp -r "$STAGE" "$RUN" && cp "${programs[@]}" "$RUN/"
cp -r "$STAGE/../FireBird_5_0" "$RUN/"
# QTest's own library: only tests use it, the station does not ship it.
cp "$QT/bin/Qt6Test.dll" "$RUN/"
winpath() { "$WINE" winepath -w "$1" 2>/dev/null; }
export ORVALINTE_SOURCE_DIR="$(winpath "$(pwd)")"

export ORV_TEST_FB_CLIENT="$(winpath "$(realpath "$RUN/FireBird_5_0/fbclient.dll")")"
export ORV_TEST_FB_HOST=localhost
ORV_TEST_FB_PASSWORD=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password 2>/dev/null || true)
export ORV_TEST_FB_PASSWORD=${ORV_TEST_FB_PASSWORD:-masterkey}
# The server makes its databases there as user firebird; the tests copy template files in as
# root, into a folder of the firebird group (setgid) with a umask that leaves the group writing.
export ORV_TEST_FB_DIR=/tmp/orvalinte-wine-db
rm -rf "$ORV_TEST_FB_DIR" && mkdir -p "$ORV_TEST_FB_DIR"
chgrp firebird "$ORV_TEST_FB_DIR" && chmod 2775 "$ORV_TEST_FB_DIR"
export ORV_TEST_FB_LOCAL_DIR="$(winpath "$ORV_TEST_FB_DIR")"
# Wine's server creates the files, under its own umask: a fresh one starts with this one.
umask 002
"${WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null || true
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
