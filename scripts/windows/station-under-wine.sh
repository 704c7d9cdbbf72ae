#!/usr/bin/env bash
# Starts the Windows build of the station under Wine and Xvfb on a demo install that has no
# Firebird client DLL: the back-office connection message must show and the station must go on
# to its main screen. Leaves two screenshots in BUILD/ (the message, then the main screen).
#   station-under-wine.sh BUILD STAGE
set -euo pipefail
BUILD=$(realpath "$1") STAGE=$(realpath "$2")
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 WINEDEBUG=-all
HOME_DIR="$BUILD/wine-demo"
rm -rf "$HOME_DIR" && mkdir -p "$HOME_DIR/TMP"
printf '%s\r\n' "[Miro42]" "HostName=127.0.0.1" "Database=C:\\Orvalinte\\Dados\\MIRO42.FDB" "Password=masterkey" \
  "LibraryLocation=" "[PDV]" "HostName=127.0.0.1" "Database=C:\\Orvalinte\\Dados\\PDV.FDB" "Password=masterkey" \
  >"$HOME_DIR/ConnectionDefs_Orvalinte.ini"
export ORVALINTE_HOME=$("$WINE" winepath -w "$HOME_DIR" 2>/dev/null)

"$WINESERVER" -k 2>/dev/null || true
source "$(dirname "$0")/xvfb.sh"
station=
trap 'kill $station 2>/dev/null; "$WINESERVER" -k 2>/dev/null; xvfb_stop' EXIT
xvfb_start

"$WINE" "$STAGE/orvalinte.exe" >"$BUILD/wine-station.log" 2>&1 &
station=$!
# The message box of the failed back-office connection (Wine's first start in a prefix is slow).
for _ in $(seq 1 120); do
  xdotool search --onlyvisible --name '.' >/dev/null 2>&1 && break
  sleep 0.5
done
sleep 3
import -window root "$BUILD/wine-station-message.png"
# Dismiss it with Enter: the station goes on to its main screen.
xdotool key Return || true
sleep 4
import -window root "$BUILD/wine-station-main.png"
if ! kill -0 "$station" 2>/dev/null; then
  echo "the station ended under Wine:"
  tail -20 "$BUILD/wine-station.log"
  exit 1
fi
echo "station under Wine: running; screenshots $BUILD/wine-station-message.png and $BUILD/wine-station-main.png"
