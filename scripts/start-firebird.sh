#!/usr/bin/env bash
# Starts the machine's Firebird server for the tests (when it is not running yet) and
# prepares the folder where test suites create their databases.
set -euo pipefail

TEST_DB_DIR="${ORV_TEST_FB_DIR:-/tmp/orvalinte-test-db}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

$SUDO mkdir -p "$TEST_DB_DIR"
$SUDO chmod 1777 "$TEST_DB_DIR"

port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

if ! port_open; then
  if [ -x /etc/init.d/firebird3.0 ]; then
    $SUDO /etc/init.d/firebird3.0 start >/dev/null
  else
    $SUDO /usr/sbin/fbguard -daemon -forever -pidfile /run/firebird3.0/firebird.pid
  fi
fi
for _ in $(seq 1 100); do
  port_open && exit 0
  sleep 0.1
done
echo "Firebird server did not start on port 3050" >&2
exit 1
