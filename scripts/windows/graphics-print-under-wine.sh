#!/usr/bin/env bash
# The admin tool's test slip drawn by the Windows build under Wine on a graphics (driver) queue of
# a private CUPS scheduler, on the Windows platform's GDI fonts: Wine's PostScript driver writes the job, which lands as it is; the
# page is rendered with Ghostscript into BUILD/wine-graphics-slip.png, and its text must read
# back as the slip's (a character drawn as a black box reads back as nothing).
#   graphics-print-under-wine.sh BUILD STAGE
set -euo pipefail
BUILD=$(realpath "$1") STAGE=$(realpath "$2")
ROOT=$(pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8

R=$(mktemp -d /tmp/orv-wine-gfx.XXXXXX)
source "$(dirname "$0")/xvfb.sh"
trap '"$WINESERVER" -k 2>/dev/null; xvfb_stop; bash "$ROOT/scripts/cups-test-env.sh" stop "$R" >/dev/null 2>&1 || true; rm -rf "$R"' EXIT
# The admin tool draws on the Windows platform, as the station does: Wine's windows need a display.
xvfb_start
eval "$(bash "$ROOT/scripts/cups-test-env.sh" start "$R" | grep -E '^(export )?CUPS_SERVER=')"
export CUPS_SERVER=${CUPS_SERVER:-$R/cups.sock}
# A queue without a driver of its own: Wine prints to it through its generic PostScript driver,
# and the job is kept byte for byte.
bash "$ROOT/scripts/cups-test-env.sh" add-raw "$R" GRAFICO_WINE_TEST
queue="$R/jobs/GRAFICO_WINE_TEST"

"$WINESERVER" -k 2>/dev/null || true
"$WINE" "$STAGE/orvalinte-admin.exe" print-test GRAFICO_WINE_TEST
bash "$ROOT/scripts/cups-test-env.sh" wait "$R"
job=$(ls -t "$queue"/*.prn 2>/dev/null | head -1)
[ -n "$job" ] || { echo "graphics printing: no job arrived"; exit 1; }
head -c 4 "$job" | grep -q '%!' || { echo "graphics printing: the job is no PostScript"; exit 1; }

gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r200 -dFirstPage=1 -dLastPage=1 \
  -sOutputFile="$BUILD/wine-graphics-slip-page.png" "$job"
convert "$BUILD/wine-graphics-slip-page.png" -trim +repage -bordercolor white -border 20 "$BUILD/wine-graphics-slip.png"
text=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- "$job" 2>/dev/null || true)
echo "graphics printing: $(stat -c %s "$job") bytes of PostScript, page in $BUILD/wine-graphics-slip.png"
for word in "Vendedor: TESTE DE IMPRESSAO" "PD No: 1 | No Cliente: 1"; do
  grep -qF "$word" <<<"$text" || {
    echo "graphics printing: \"$word\" does not read back from the drawn slip:"
    head -20 <<<"$text"
    exit 1
  }
done
echo "graphics printing: the drawn slip reads back as text"
