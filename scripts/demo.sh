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

# Demo printers: a private print scheduler with an Epson-like text queue (each slip lands
# as a .prn file under .demo/cups/jobs/) and a graphics queue (a PDF under .demo/cups/out/).
if [ -z "${CUPS_SERVER:-}" ] && [ "${DEMO_PRINTERS:-1}" = 1 ]; then
  CUPS_DIR="$ORVALINTE_HOME/cups"
  running() { CUPS_SERVER="$CUPS_DIR/cups.sock" lpstat -r 2>/dev/null | grep -q "is running"; }
  if ! running; then
    if bash scripts/cups-test-env.sh start "$CUPS_DIR" >/dev/null 2>&1; then
      bash scripts/cups-test-env.sh add-raw "$CUPS_DIR" EPSON_LX300_DEMO >/dev/null 2>&1 || true
      bash scripts/cups-test-env.sh add-pdf "$CUPS_DIR" GRAFICO_DEMO >/dev/null 2>&1 || true
    fi
  fi
  if running; then
    export CUPS_SERVER="$CUPS_DIR/cups.sock"
    echo "Impressoras de demonstração: EPSON_LX300_DEMO (texto, $CUPS_DIR/jobs/) e GRAFICO_DEMO (PDF, $CUPS_DIR/out/)"
  fi
fi
# The stores run Brazilian Portuguese regional settings (decimal comma, dd/mm/yyyy).
case "${LANG:-C}" in C|C.*|POSIX) export LANG=pt_BR.UTF-8 ;; esac
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$ORVALINTE_HOME/xdg}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:${DEMO_DISPLAY:-77}
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
    sleep 1
  fi
  echo "Sem tela: a estação roda no Xvfb $DISPLAY"
fi
exec "$BUILD/src/orvalinte" "$@"
