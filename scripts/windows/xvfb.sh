# Sourced by the scripts that show windows under Wine: an Xvfb of their own on display
# :${WINE_DISPLAY:-93} (1366x768, the counters' screen), started and stopped by them.
#   xvfb_start    sets DISPLAY (and XVFB_PID); fails when the display does not come up
#   xvfb_stop
xvfb_start() {
  export DISPLAY=:${WINE_DISPLAY:-93}
  if xdpyinfo >/dev/null 2>&1; then
    echo "display $DISPLAY is taken (WINE_DISPLAY picks another)" >&2
    return 1
  fi
  Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}
xvfb_stop() {
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  XVFB_PID=
}
