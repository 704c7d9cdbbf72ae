#!/usr/bin/env bash
# A sale by the installed station, end to end, under Wine and an Xvfb of its own:
#   - the demo back office and PDV databases on the local Firebird server (db/load-with-isql.sh);
#   - a private CUPS scheduler with a raw Epson queue, the default printer;
#   - Orvalinte-setup.exe /S into a fresh C:\Orvalinte holding the store's configuration file
#     (the installer brings FireBird_5_0\fbclient.dll, which the station then loads);
#   - the installed station driven by keyboard and mouse (xdotool): login, the price table
#     (F10) with a search, two items, "Concluir" as PD with a client found by name;
#   - the slip must land on the queue, the rows must be in the back office (isql-fb);
#   - "Reimprimir Pré-Venda" must print the same slip again, byte for byte.
# Screenshots go to BUILD/shots/ (ORVALINTE_SHOTS moves them).
#   sale-under-wine.sh BUILD
set -euo pipefail
BUILD=$(realpath "$1")
ROOT=$(pwd)
here="$ROOT/scripts/windows"
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
SHOTS=${ORVALINTE_SHOTS:-$BUILD/shots}
mkdir -p "$SHOTS"
source "$here/xvfb.sh"

# The back office and the PDV database, made by the server in a folder of its own group.
password=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password 2>/dev/null || true)
password=${password:-masterkey}
DATA=/tmp/orvalinte-wine-sale
rm -rf "$DATA" && mkdir -p "$DATA" && chgrp firebird "$DATA" && chmod 2775 "$DATA"
ISC_USER=SYSDBA ISC_PASSWORD=$password sh db/load-with-isql.sh backoffice "localhost:$DATA/miro42.fdb" >/dev/null
ISC_USER=SYSDBA ISC_PASSWORD=$password sh db/load-with-isql.sh pdv "localhost:$DATA/pdv.fdb" >/dev/null
isql() { ISC_USER=SYSDBA ISC_PASSWORD=$password isql-fb -q -ch UTF8 "localhost:$DATA/miro42.fdb"; }

R=$(mktemp -d /tmp/orv-wine-sale.XXXXXX)
station=
cleanup() {
  [ -n "$station" ] && kill "$station" 2>/dev/null
  "$WINESERVER" -k 2>/dev/null
  xvfb_stop
  bash "$ROOT/scripts/cups-test-env.sh" stop "$R" >/dev/null 2>&1 || true
  rm -rf "$R"
}
trap cleanup EXIT
eval "$(bash "$ROOT/scripts/cups-test-env.sh" start "$R" | grep -E '^(export )?CUPS_SERVER=')"
export CUPS_SERVER=${CUPS_SERVER:-$R/cups.sock}
queue_name=EPSON_LX300_VENDA
bash "$ROOT/scripts/cups-test-env.sh" add-raw "$R" "$queue_name"
lpadmin -d "$queue_name"
queue="$R/jobs/$queue_name"

# A fresh install over the store's configuration file.
"$WINESERVER" -k 2>/dev/null || true
C="$WINEPREFIX/drive_c/Orvalinte"
rm -rf "$C" && mkdir -p "$C"
printf '%s\r\n' "[Miro42]" "HostName=localhost" "Database=$DATA/miro42.fdb" "Password=$password" \
  "LibraryLocation=" "[PDV]" "HostName=localhost" "Database=$DATA/pdv.fdb" "Password=$password" \
  >"$C/ConnectionDefs_Orvalinte.ini"
"$WINE" "$BUILD/Orvalinte-setup.exe" /S
"$WINESERVER" -w
cmp -s "$C/FireBird_5_0/fbclient.dll" "$BUILD/stage/FireBird_5_0/fbclient.dll" ||
  { echo "sale: the installer did not lay down FireBird_5_0\\fbclient.dll"; exit 1; }
for f in firebird.msg IDPL.txt firebird-copyright.txt; do
  [ -f "$C/FireBird_5_0/$f" ] || { echo "sale: FireBird_5_0\\$f is missing"; exit 1; }
done

# --- Driving the station -------------------------------------------------------------------
shot() { import -window root "$SHOTS/$1.png"; }
fail() {
  echo "sale: $1"
  shot failure || true
  echo "screenshot: $SHOTS/failure.png; station log:"
  tail -20 "$C/Logs/orvalinte.log" 2>/dev/null || true
  exit 1
}
# The window whose title is $1 (exact), within $2 seconds; prints its id.
window() {
  local id
  for _ in $(seq 1 $((${2:-20} * 4))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}
gone() {
  for _ in $(seq 1 $((${2:-20} * 4))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.25
  done
  return 1
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
keys() { xdotool key --delay 80 "$@"; }
typed() { xdotool type --delay 60 "$1"; }
# A click at x,y of window $1 (its own coordinates).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }
jobs_now() { ls "$queue"/*.prn 2>/dev/null | wc -l; }
wait_job() {
  local want=$1
  for _ in $(seq 1 120); do
    [ "$(jobs_now)" -ge "$want" ] && return 0
    sleep 0.25
  done
  return 1
}

xvfb_start
"$WINE" "C:\\Orvalinte\\orvalinte.exe" >"$BUILD/wine-sale.log" 2>&1 &
station=$!
main=$(window "Menu Principal" 90) || fail "the main screen did not show"
sleep 3
shot sale-01-main
source "$here/sale-steps.sh"
