#!/usr/bin/env bash
# The station for 64-bit Windows, built, tested and packaged on this Debian machine:
#   1. installs the cross toolchain, Wine and NSIS with apt-get (what is missing);
#   2. builds Qt and Firebird's client library (fbclient.dll) for the target from Debian's own
#      sources (cached; scripts/windows/build-qt.sh, scripts/windows/build-fbclient.sh);
#   3. cross-builds the station, the admin tool and the tests;
#   4. runs those tests under Wine, with Brazilian regional settings, the database ones against
#      the local Firebird server through the cross-built client (scripts/windows/wine-tests.sh);
#   5. prints a slip from the Windows build through Wine's spooler into a private CUPS queue and
#      compares its bytes with the Linux build's, and draws one on a graphics queue;
#   6. starts the station under Wine on a demo install without a Firebird client (screenshot);
#   7. makes Orvalinte-setup.exe with NSIS, installs it silently under Wine, starts the installed
#      station and uninstalls it (the configuration file must stay);
#   8. installs it again and makes a sale with the installed station under Wine and Xvfb, against
#      the local Firebird server, printing on a private CUPS queue (scripts/windows/sale-under-wine.sh).
# Kept out of CI (it takes long on a small machine). Output: build-windows/Orvalinte-setup.exe.
#   bash scripts/windows.sh
# ORVALINTE_WIN_JOBS caps the parallel compile jobs of every build in it (default: all cores), for
# a machine that others share.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
started=$(date +%s)
export ORVALINTE_WIN_JOBS=${ORVALINTE_WIN_JOBS:-$(nproc)}
step() { printf '\n== %s (%d s)\n' "$1" $(($(date +%s) - started)); }

step "packages"
PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine64 nsis dpkg-dev tcl cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  googletest firebird-dev cups cups-client cups-bsd libcups2-dev xvfb xauth x11-utils xdotool imagemagick
  fonts-dejavu-core locales g++ pkg-config libgl-dev libgtest-dev libgmock-dev
  # Firebird's client for the target: the host tools of its build, and the messages file.
  autoconf automake libtool gawk libedit-dev libtommath-dev libicu-dev zlib1g-dev libz-mingw-w64-dev
  libfbclient2 firebird3.0-utils
  # Wine's Tahoma, regular and bold (the screens' font; without it Wine falls back to a serif).
  fonts-wine ghostscript
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^pt_BR.utf-\?8$'; then
  localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi

step "Qt for Windows"
QT=$(bash scripts/windows/build-qt.sh)
step "Firebird client for Windows"
FBCLIENT=$(bash scripts/windows/build-fbclient.sh)
CACHE=${ORVALINTE_WIN_CACHE:-/var/cache/orvalinte-windows}
MINGW_DLLS=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
WINPTHREAD=$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)

# Firebird's public headers: the client itself is loaded at run time, so the target needs only these.
FBINC="$CACHE/firebird-include"
mkdir -p "$FBINC/firebird"
cp /usr/include/firebird/*.h "$FBINC/firebird/"
cp /usr/include/ibase.h /usr/include/iberror.h "$FBINC/"

step "cross build"
BUILD=${WIN_BUILD_DIR:-build-windows}
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$QT/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$ROOT/scripts/windows/toolchain-mingw64.cmake" \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) \
  -DFIREBIRD_INCLUDE_DIR="$FBINC" -DORVALINTE_BENCH=OFF -DORVALINTE_WERROR=ON >"$BUILD/configure.log" 2>&1 ||
  { tail -30 "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" -j"$ORVALINTE_WIN_JOBS"

step "staging the program and its run-time files"
STAGE="$BUILD/stage/Orvalinte"
rm -rf "$BUILD/stage" && mkdir -p "$STAGE"/{platforms,styles,sqldrivers,tls,imageformats,translations}
cp "$BUILD/src/orvalinte.exe" "$BUILD/src/orvalinte-admin.exe" "$STAGE/"
for m in Core Gui Widgets PrintSupport Network Sql; do cp "$QT/bin/Qt6$m.dll" "$STAGE/"; done
cp "$QT/plugins/platforms/qwindows.dll" "$QT/plugins/platforms/qoffscreen.dll" "$STAGE/platforms/"
cp "$QT/plugins/styles/"*.dll "$STAGE/styles/" 2>/dev/null || true
cp "$QT/plugins/sqldrivers/qsqlite.dll" "$STAGE/sqldrivers/"
cp "$QT/plugins/tls/"*schannel*.dll "$STAGE/tls/" 2>/dev/null || true
cp "$QT/plugins/imageformats/"*.dll "$STAGE/imageformats/" 2>/dev/null || true
cp "$MINGW_DLLS/libstdc++-6.dll" "$MINGW_DLLS/libgcc_s_seh-1.dll" "$WINPTHREAD" "$STAGE/"
cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$STAGE/translations/"
[ -d docs/Imagens ] && cp -r docs/Imagens "$STAGE/" || true
# Firebird's client, its messages and notices: the installer lays them down only where the store
# has no FireBird_5_0\fbclient.dll of its own, and the uninstaller leaves them.
mkdir -p "$BUILD/stage/FireBird_5_0"
cp "$FBCLIENT"/* "$BUILD/stage/FireBird_5_0/"
# The configuration template the installer lays down only where the store has none.
printf '%s\r\n' "[Miro42]" "HostName=" "Database=" "Password=" "LibraryLocation=" \
  "[PDV]" "HostName=" "Database=" "Password=" \
  "[CEPService]" "ServiceUrl=" "Namespace=" "UserName=" "Password=" \
  "[Updater]" "DownloadUrl=" "Sha256=" >"$BUILD/stage/ConnectionDefs_Orvalinte.ini"
# What the uninstaller removes, file by file (the installer copies the whole stage).
(
  cd "$STAGE"
  find . -type f | sed 's#^\./##' | sort | while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done
  find . -type d ! -name . | sed 's#^\./##' | sort -r | while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done
) >"$BUILD/stage/uninstall-files.nsh"

step "Wine"
WINE=${WINE:-/usr/lib/wine/wine64}
export WINEPREFIX="${WINEPREFIX:-$CACHE/wineprefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$WINE" wineboot -i >/dev/null 2>&1
fi
# Wine's Tahoma (fonts-wine), regular and bold, where Qt finds it: Wine's GDI enumerates the
# prefix's Fonts folder, not Wine's own font folder (the screens fall back to a serif without it).
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
"$WINE" wineserver -w 2>/dev/null || /usr/lib/wine/wineserver -w 2>/dev/null || true
bash scripts/windows/wine-tests.sh "$BUILD" "$STAGE" "$QT"

step "raw printing through Wine's spooler"
bash scripts/windows/raw-print-compare.sh "$BUILD" "$STAGE"

step "graphics printing through Wine's spooler"
bash scripts/windows/graphics-print-under-wine.sh "$BUILD" "$STAGE"

step "the station under Wine"
bash scripts/windows/station-under-wine.sh "$BUILD" "$STAGE"

step "installer"
makensis -V2 -DSTAGE="$(realpath "$STAGE")" -DOUTFILE="$(realpath "$BUILD")/Orvalinte-setup.exe" installer/orvalinte.nsi
bash scripts/windows/installer-under-wine.sh "$BUILD"
echo "installer: $(stat -c %s "$BUILD/Orvalinte-setup.exe") bytes"

step "a sale by the installed station"
bash scripts/windows/sale-under-wine.sh "$BUILD"

step "done: $BUILD/Orvalinte-setup.exe"
echo "scripts/windows.sh took $(($(date +%s) - started)) s"
