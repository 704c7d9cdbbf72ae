#!/usr/bin/env bash
# Fetches Debian source packages into the current folder with apt-get source, adding a deb-src
# entry (/etc/apt/sources.list.d/orvalinte-deb-src.sources, a copy of the machine's own deb
# entries) when the machine has none.
#   apt-source.sh PACKAGE...
set -euo pipefail
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "Adding a deb-src entry (/etc/apt/sources.list.d/orvalinte-deb-src.sources) for apt-get source"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >/etc/apt/sources.list.d/orvalinte-deb-src.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/orvalinte-deb-src.list
  fi
  apt-get update -qq
fi
log=$(mktemp)
apt-get source -qq "$@" >"$log" 2>&1 || { cat "$log"; rm -f "$log"; exit 1; }
rm -f "$log"
