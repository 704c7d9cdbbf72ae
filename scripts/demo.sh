#!/usr/bin/env bash
# Installs what is missing, builds, lays out a demo install folder with embedded
# back-office and PDV databases (in .demo/), and starts the station on it.
# Without a display, the station runs under Xvfb (screen 1366x768).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh

BUILD=${BUILD_DIR:-build-demo}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALINTE_TESTS=OFF -DORVALINTE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target orvalinte orvalinte-admin

export ORVALINTE_HOME="${ORVALINTE_HOME:-$ROOT/.demo}"
export FIREBIRD_LOCK="$ORVALINTE_HOME/lock"
mkdir -p "$FIREBIRD_LOCK"
"$BUILD/src/orvalinte-admin" init-demo "$ORVALINTE_HOME"

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:${DEMO_DISPLAY:-77}
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
    sleep 1
  fi
  echo "Sem tela: a estação roda no Xvfb $DISPLAY"
fi
exec "$BUILD/src/orvalinte" "$@"
