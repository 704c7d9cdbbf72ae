#!/usr/bin/env bash
# Builds Firebird's client library (fbclient.dll, 64-bit) for Windows with Debian's mingw-w64
# toolchain, from Debian's own firebird3.0 and libtommath source packages. The 3.0 client speaks
# the wire protocol of the stores' Firebird 5 servers. The result is cached outside the tree
# (ORVALINTE_WIN_CACHE, default /var/cache/orvalinte-windows) and reused on the next run:
#   <cache>/fbclient/fbclient.dll     the library, linked statically (imports system DLLs only)
#   <cache>/fbclient/firebird.msg     the client's messages (from Debian's libfbclient2, same source)
#   <cache>/fbclient/*.txt            Firebird's licence notices (IPL, IDPL) and libtommath's
#   bash scripts/windows/build-fbclient.sh        prints the output folder on its last line
#
# Firebird's tree builds for MinGW only with some help: Debian's repacked source lacks the files
# that a first native build generates (the interface header from cloop, the parser header, the
# gpre output of the yvalve), so a host build of the same tree makes them first, and the cross
# build takes them over (it cannot run cloop or gpre itself).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${ORVALINTE_WIN_CACHE:-/var/cache/orvalinte-windows}"
jobs="${ORVALINTE_WIN_JOBS:-$(nproc)}"
out="$cache/fbclient"
stamp="$out/.orvalinte-built"
if [[ -f $stamp ]]; then
  echo "Firebird client for Windows: cached in $out" >&2
  echo "$out"
  exit 0
fi
start=$(date +%s)
mkdir -p "$cache/src"
cd "$cache/src"
if ! ls -d firebird3.0-*/ >/dev/null 2>&1 || ! ls -d libtommath-*/ >/dev/null 2>&1; then
  bash "$here/apt-source.sh" firebird3.0 libtommath
fi
fbsrc=$(ls -d "$cache"/src/firebird3.0-*/ | head -1)
tomsrc=$(ls -d "$cache"/src/libtommath-*/ | head -1)
host="$cache/src/fbclient-host"
cross="$cache/src/fbclient-cross"
log="$cache/fbclient-build.log"
: >"$log"
fail() {
  echo "Firebird client for Windows: $1 failed (log: $log)" >&2
  grep -m10 -B2 -A6 -E 'error|Error [0-9]' "$log" | head -60 >&2
  exit 1
}
# Firebird's make runs in its gen/ folder; its phony targets depend on each other's outputs, so
# they run one after the other, each in parallel.
make_targets() {
  local dir=$1
  shift
  for t in "$@"; do make -C "$dir/gen" TARGET=Release -j"$jobs" "${MAKE_VARS[@]}" "$t" >>"$log" 2>&1 || return 1; done
}
prepare_tree() {
  rm -rf "$1" && cp -a "$fbsrc" "$1"
  (cd "$1" && mkdir -p builds/make.new && NOCONFIGURE=1 sh autogen.sh) >>"$log" 2>&1
}

# 1. The host build: cloop, btyacc and gpre_boot, and the yvalve through them.
# A host build that went through is kept (its outputs depend on the source only).
if [[ ! -f $host/.orvalinte-built ]]; then
  echo "Firebird client for Windows: host tools (native build of the same source)" >&2
  prepare_tree "$host" || fail "host autogen"
  (cd "$host" && ./configure --with-system-editline --disable-rpath) >>"$log" 2>&1 || fail "host configure"
  ln -sf "$host/src/include/gen/autoconfig.auto" "$host/src/include/gen/autoconfig.h"
  MAKE_VARS=()
  make_targets "$host" updateBuildNum export_lists extern updateCloopInterfaces boot yvalve || fail "host build"
  touch "$host/.orvalinte-built"
fi

# 2. The cross build of the client library.
echo "Firebird client for Windows: cross build" >&2
prepare_tree "$cross" || fail "cross autogen"
# Headers the source names in mixed case (mingw-w64's are lower case), and the host's ICU headers
# (the client loads ICU at run time only, when a collation needs it).
winhdr="$cross/orvalinte-include"
mkdir -p "$winhdr"
for h in WinSock2:winsock2 Winsock2:winsock2 Windows:windows Ws2tcpip:ws2tcpip Wspiapi:wspiapi Security:security; do
  printf '#include <%s.h>\n' "${h#*:}" >"$winhdr/${h%%:*}.h"
done
ln -sfn /usr/include/unicode "$winhdr/unicode"
# Debian's server start-up patch signals a parent process: POSIX only, and no client matter.
sed -i 's/^\t\tkill(atoi(parent_pid), SIGUSR1);$/\t\t;/' "$cross/src/remote/inet.cpp"
(cd "$cross" && CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix CPPFLAGS="-I$winhdr" \
  ac_cv_file__proc_self_maps=no ac_cv_lib_icuuc_main=yes \
  ./configure --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" --host=x86_64-w64-mingw32 \
  --disable-binreloc --disable-rpath --with-builtin-tommath) >>"$log" 2>&1 || fail "cross configure"
ln -sf "$cross/src/include/gen/autoconfig.auto" "$cross/src/include/gen/autoconfig.h"
# The MinGW settings date from Firebird 2.5: -Dlint clashes with a variable named lint, and
# without AMD64 __control87_2 is undeclared; the 3.0 source needs C++03 (it still
# declares the exceptions its functions throw) and SSE 4.2 for its CRC32C. The exports are those of the Windows kit's own
# definition file; the trusted-authentication client is part of the Windows library.
sed -i 's/-Dlint/-DAMD64/' "$cross/gen/make.platform"
cat >>"$cross/gen/make.platform" <<'EOF'

CXXFLAGS+=-std=gnu++03
%/CRC32C.o: CXXFLAGS += -msse4
LINK_FIREBIRD_SYMBOLS = $(BLD_ROOT)/win32/defs/firebird.def
LIB_LINK_OPTIONS+=-static -Wl,-s
EOF
sed -i 's#^\(Remote_Client:= $(call dirObjects,remote/client)\)#\1 $(call dirObjects,auth/trusted)#' \
  "$cross/gen/make.shared.variables"
# What the host build generated, newer than its sources, so that the cross make keeps it.
cp "$host/src/include/firebird/IdlFbInterfaces.h" "$cross/src/include/firebird/"
cp "$host/src/include/gen/parse.h" "$cross/src/include/gen/"
mkdir -p "$cross/temp/Release/yvalve"
cp "$host/temp/Release/yvalve/array.cpp" "$host/temp/Release/yvalve/blob.cpp" "$cross/temp/Release/yvalve/"
# libtommath, built into the library (on MinGW the library folder is the bin folder).
tom="$cross/extern/libtommath"
mkdir -p "$tom" "$cross/gen/Release/firebird/bin"
cp "$tomsrc"/*.c "$tomsrc"/*.h "$tom/"
(cd "$tom" && ls ./*.c | xargs -P"$jobs" -I{} x86_64-w64-mingw32-gcc-posix -O2 -I. -c {} &&
  x86_64-w64-mingw32-ar rcs libtommath.a ./*.o) >>"$log" 2>&1 || fail "libtommath"
cp "$tom/libtommath.a" "$cross/gen/Release/firebird/bin/"
MAKE_VARS=(AR=x86_64-w64-mingw32-ar "CPPFLAGS=-I$winhdr")
make_targets "$cross" updateBuildNum yvalve || fail "cross build"
dll=$(ls "$cross"/gen/Release/firebird/bin/libfbclient.dll.3.* | head -1)

# 3. The library, its messages and the notices, into the cache.
rm -rf "$out" && mkdir -p "$out"
cp "$dll" "$out/fbclient.dll"
msg=$(dpkg -L libfbclient2 | grep '/firebird\.msg$' | head -1)
cp "$msg" "$out/firebird.msg"
cp "$fbsrc/doc/license/IDPL.txt" "$fbsrc/doc/license/README.license.usage.txt" "$out/"
# Debian's copyright file of the source holds the full IPL text and every other notice.
cp "$fbsrc/debian/copyright" "$out/firebird-copyright.txt"
cp "$tomsrc/LICENSE" "$out/libtommath-LICENSE.txt"
headers=$(x86_64-w64-mingw32-objdump -p "$out/fbclient.dll")
if grep -q 'DLL Name: lib' <<<"$headers"; then
  echo "Firebird client for Windows: fbclient.dll imports a MinGW runtime DLL" >&2
  exit 1
fi
grep -q ' fb_get_master_interface$' <<<"$headers" ||
  { echo "Firebird client for Windows: fbclient.dll does not export fb_get_master_interface" >&2; exit 1; }
touch "$stamp"
echo "Firebird client for Windows: built in $(($(date +%s) - start)) s into $out ($(stat -c %s "$out/fbclient.dll") bytes)" >&2
echo "$out"
