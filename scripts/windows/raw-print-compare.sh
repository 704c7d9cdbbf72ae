#!/usr/bin/env bash
# Prints the admin tool's test slip on a raw queue of a private CUPS scheduler twice: from the
# Linux build (through libcups) and from the Windows build under Wine (through the Windows
# spooler: OpenPrinterW, StartDocPrinterW "RAW", WritePrinter, which Wine hands to CUPS), and
# compares the two jobs byte for byte.
#   raw-print-compare.sh BUILD STAGE
set -euo pipefail
BUILD=$(realpath "$1") STAGE=$(realpath "$2")
ROOT=$(pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8

HOST_BUILD="$BUILD/host"
cmake -S "$ROOT" -B "$HOST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALINTE_TESTS=OFF \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) -DORVALINTE_BENCH=OFF >/dev/null
cmake --build "$HOST_BUILD" -j"${ORVALINTE_WIN_JOBS:-$(nproc)}" --target orvalinte-admin >/dev/null

R=$(mktemp -d /tmp/orv-wine-cups.XXXXXX)
# Wine's spooler keeps talking to this scheduler while its wineserver lives: end both together.
trap '"$WINESERVER" -k 2>/dev/null; bash "$ROOT/scripts/cups-test-env.sh" stop "$R" >/dev/null 2>&1 || true; rm -rf "$R"' EXIT
eval "$(bash "$ROOT/scripts/cups-test-env.sh" start "$R" | grep -E '^(export )?CUPS_SERVER=')"
export CUPS_SERVER=${CUPS_SERVER:-$R/cups.sock}
bash "$ROOT/scripts/cups-test-env.sh" add-raw "$R" EPSON_WINE_TEST
queue="$R/jobs/EPSON_WINE_TEST"

"$HOST_BUILD/src/orvalinte-admin" print-test EPSON_WINE_TEST
bash "$ROOT/scripts/cups-test-env.sh" wait "$R"
linux_job=$(ls -t "$queue"/*.prn | head -1)

# Wine reads the queues from CUPS when its spooler starts: a fresh wineserver sees this one.
"$WINESERVER" -k 2>/dev/null || true
"$WINE" "$STAGE/orvalinte-admin.exe" printers
"$WINE" "$STAGE/orvalinte-admin.exe" print-test EPSON_WINE_TEST
bash "$ROOT/scripts/cups-test-env.sh" wait "$R"
windows_job=$(ls -t "$queue"/*.prn | head -1)
[ "$windows_job" != "$linux_job" ] || { echo "no job arrived from the Windows build"; exit 1; }

echo "Linux job:   $linux_job ($(stat -c %s "$linux_job") bytes)"
echo "Windows job: $windows_job ($(stat -c %s "$windows_job") bytes)"
if cmp "$linux_job" "$windows_job"; then
  echo "raw printing: the Windows build's job is byte for byte the Linux build's"
  od -A d -c "$windows_job" | head -8
else
  echo "raw printing: the jobs differ"
  cmp -l "$linux_job" "$windows_job" | head -20
  exit 1
fi
