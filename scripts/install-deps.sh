#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running the demo and the
# tests need, and compiles the stores' pt_BR.UTF-8 locale when the machine lacks it.
# Quick when everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6printsupport6 libqt6network6 libgl-dev
  libgtest-dev libgmock-dev googletest
  firebird-dev firebird3.0-server firebird3.0-utils
  cups cups-client cups-bsd libcups2-dev poppler-utils
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth x11-utils imagemagick fonts-dejavu-core openssl
  locales qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests and the demo run under Brazilian Portuguese regional settings. The line in
# /etc/locale.gen keeps the locale when the locales package regenerates its archive.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
  echo "Compiling the pt_BR.UTF-8 locale (localedef; added to /etc/locale.gen)"
  grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null \
    || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
