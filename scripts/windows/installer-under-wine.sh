#!/usr/bin/env bash
# The installer under Wine: a silent install into C:\Orvalinte (whatever /D= asks) over a store's
# existing configuration file and client library, a start of the installed station, and a silent
# uninstall that leaves both.
#   installer-under-wine.sh BUILD
set -euo pipefail
BUILD=$(realpath "$1")
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
C="$WINEPREFIX/drive_c/Orvalinte"
rm -rf "$C" && mkdir -p "$C"
printf '[Miro42]\r\nHostName=servidor-da-loja\r\n' >"$C/ConnectionDefs_Orvalinte.ini"
before=$(sha256sum "$C/ConnectionDefs_Orvalinte.ini")
# A store's own client (a Firebird 5 install's): neither it nor anything beside it is replaced.
mkdir -p "$C/FireBird_5_0"
printf 'the store'"'"'s own client\r\n' >"$C/FireBird_5_0/fbclient.dll"
client_before=$(sha256sum "$C/FireBird_5_0/fbclient.dll")
rm -rf "$WINEPREFIX/drive_c/Outra"

"$WINE" "$BUILD/Orvalinte-setup.exe" /S /D=C:\Outra
"$WINESERVER" -w
[ ! -e "$WINEPREFIX/drive_c/Outra" ] || { echo "installer: it went to the folder /D= named"; exit 1; }
[ "$(sha256sum "$C/FireBird_5_0/fbclient.dll")" = "$client_before" ] || { echo "installer: the store's client library was overwritten"; exit 1; }
[ ! -e "$C/FireBird_5_0/firebird.msg" ] || { echo "installer: a messages file was laid beside the store's client"; exit 1; }
for f in orvalinte.exe Qt6Core.dll platforms/qwindows.dll sqldrivers/qsqlite.dll translations/qtbase_pt_BR.qm Uninstall.exe; do
  [ -f "$C/$f" ] || { echo "installer: $f is missing"; exit 1; }
done
[ "$(sha256sum "$C/ConnectionDefs_Orvalinte.ini")" = "$before" ] || { echo "installer: the configuration file was overwritten"; exit 1; }
start_menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Orvalinte.lnk' | head -1)
[ -n "$start_menu" ] || { echo "installer: no Start-menu shortcut"; exit 1; }
echo "installed: $(find "$C" -type f | wc -l) files, shortcut $start_menu, configuration kept"

# The installed station starts (offscreen: no display needed) and stays up until stopped. The
# platform goes on the command line: Wine 8 does not hand QT_* variables to Windows programs, and
# on the Windows platform without a display every window fails (the station crashed at times).
ORVALINTE_HOME= "$WINE" "C:\\Orvalinte\\orvalinte.exe" -platform offscreen >"$BUILD/wine-installed.log" 2>&1 &
pid=$!
sleep 8
kill -0 "$pid" 2>/dev/null || { echo "installed station ended:"; tail -20 "$BUILD/wine-installed.log"; exit 1; }
echo "installed station: running after 8 s"
"$WINESERVER" -k 2>/dev/null || true
wait "$pid" 2>/dev/null || true

"$WINE" "C:\\Orvalinte\\Uninstall.exe" /S
"$WINESERVER" -w
[ ! -f "$C/orvalinte.exe" ] || { echo "uninstaller: the program is still there"; exit 1; }
[ -f "$C/ConnectionDefs_Orvalinte.ini" ] || { echo "uninstaller: the configuration file is gone"; exit 1; }
[ -f "$C/FireBird_5_0/fbclient.dll" ] || { echo "uninstaller: the store's client library is gone"; exit 1; }
echo "uninstalled: $(find "$C" -type f | wc -l) file(s) left: $(cd "$C" && find . -type f | tr '\n' ' ')"
