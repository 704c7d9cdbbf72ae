#!/usr/bin/env bash
# Starts the machine's Firebird server for the tests (when it is not running yet) and
# prepares the folder where test suites create their databases.
#
#   start-firebird.sh             start the server if needed, wait until it answers
#   start-firebird.sh --probe [PORT]
#                                 only say whether something listens on localhost:PORT
#                                 (3050 by default); exit status 0 when it does
#
# Debian's firebird.conf has "RemoteBindAddress = localhost", so the server listens on the
# first address "localhost" resolves to: 127.0.0.1 on some machines, only [::1] on a stock
# Debian 12 (whose /etc/hosts maps localhost to both). The probe tries every address of
# localhost, as the client library does; nothing in the server's configuration is changed.
set -euo pipefail

localhost_addresses() {
  getent ahosts localhost | awk '$2 == "STREAM" && !seen[$1]++ { print $1 }'
}

port_open() {
  local port=$1 address
  for address in $(localhost_addresses); do
    (exec 3<>"/dev/tcp/$address/$port") 2>/dev/null && return 0
  done
  return 1
}

if [ "${1:-}" = "--probe" ]; then
  port_open "${2:-3050}"
  exit
fi

TEST_DB_DIR="${ORV_TEST_FB_DIR:-/tmp/orvalinte-test-db}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

$SUDO mkdir -p "$TEST_DB_DIR"
$SUDO chmod 1777 "$TEST_DB_DIR"

if ! port_open 3050; then
  if [ -x /etc/init.d/firebird3.0 ]; then
    $SUDO /etc/init.d/firebird3.0 start >/dev/null
  else
    $SUDO /usr/sbin/fbguard -daemon -forever -pidfile /run/firebird3.0/firebird.pid
  fi
fi
for _ in $(seq 1 100); do
  port_open 3050 && exit 0
  sleep 0.1
done
echo "Firebird server did not start on port 3050 (tried localhost at: $(localhost_addresses | paste -sd' '))" >&2
exit 1
