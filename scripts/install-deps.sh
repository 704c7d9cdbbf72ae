#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running the demo and the
# tests need. Quick when everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6printsupport6 libqt6network6 libgl-dev
  libgtest-dev libgmock-dev googletest
  firebird-dev firebird3.0-server firebird3.0-utils
  cups cups-client cups-bsd libcups2-dev poppler-utils
  clang libclang-rt-14-dev
  xvfb xauth x11-utils imagemagick fonts-dejavu-core openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
