#!/usr/bin/env bash
# Builds Qt (qtbase: Core, Gui, Widgets, PrintSupport, Network with Schannel, Sql with SQLite) for
# 64-bit Windows with Debian's mingw-w64 toolchain, from Debian's own qt6-base source package, and an
# SQLite for the same target from Debian's sqlite3 source. The result is cached outside the tree
# (ORVALINTE_WIN_CACHE, default /var/cache/orvalinte-windows) and reused on the next run.
#   bash scripts/windows/build-qt.sh        prints the Qt prefix on stdout, what it did on stderr
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${ORVALINTE_WIN_CACHE:-/var/cache/orvalinte-windows}"
jobs="${ORVALINTE_WIN_JOBS:-$(nproc)}"
prefix="$cache/qt6-mingw64"
sysroot="$cache/sysroot"
stamp="$prefix/.orvalinte-built"
if [[ -f $stamp ]]; then
  echo "Qt for Windows: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi
start=$(date +%s)
mkdir -p "$cache/src"
cd "$cache/src"

if ! ls qt6-base-*/ >/dev/null 2>&1 || ! ls sqlite3-*/ >/dev/null 2>&1; then
  bash "$here/apt-source.sh" qt6-base sqlite3
fi
qtsrc=$(ls -d "$cache"/src/qt6-base-*/ | head -1)
sqlsrc=$(ls -d "$cache"/src/sqlite3-*/ | head -1)

# SQLite: the amalgamation, made with the host's tclsh, compiled for the target.
if [[ ! -f $sysroot/lib/libsqlite3.a ]]; then
  rm -rf "$cache/src/sqlite-host" && mkdir -p "$cache/src/sqlite-host" "$sysroot/lib" "$sysroot/include"
  (cd "$cache/src/sqlite-host" && "$sqlsrc/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c >/dev/null)
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_THREADSAFE=1 \
    -c "$cache/src/sqlite-host/sqlite3.c" -o "$cache/src/sqlite-host/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$sysroot/lib/libsqlite3.a" "$cache/src/sqlite-host/sqlite3.o"
  cp "$cache/src/sqlite-host/sqlite3.h" "$cache/src/sqlite-host/sqlite3ext.h" "$sysroot/include/" 2>/dev/null ||
    cp "$cache/src/sqlite-host/sqlite3.h" "$sysroot/include/"
fi

echo "Qt for Windows: building qtbase on $jobs jobs (log: $cache/qt-build.log)" >&2
rm -rf "$cache/qt-build"
mkdir -p "$cache/qt-build"
cd "$cache/qt-build"
cmake -S "$qtsrc" -B . -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain-mingw64.cmake" -DORVALINTE_WIN_SYSROOT="$sysroot" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
  -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF -DINPUT_opengl=desktop \
  -DINPUT_openssl=no -DFEATURE_schannel=ON \
  -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
  -DSQLite3_INCLUDE_DIR="$sysroot/include" -DSQLite3_LIBRARY="$sysroot/lib/libsqlite3.a" \
  -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
  -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF \
  >"$cache/qt-configure.log" 2>&1 || { tail -40 "$cache/qt-configure.log"; exit 1; }
cmake --build . -j"$jobs" >"$cache/qt-build.log" 2>&1 || { grep -m20 -B2 -A8 'error' "$cache/qt-build.log" | head -60; exit 1; }
cmake --install . >"$cache/qt-install.log" 2>&1
touch "$stamp"
echo "Qt for Windows: built in $(( $(date +%s) - start )) s into $prefix" >&2
echo "$prefix"
