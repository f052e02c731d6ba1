#!/bin/sh
# Starts the app offscreen with warnings made fatal; it must still be running after a
# few seconds (a QML error or a failed start ends it early).
set -u
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen QT_FATAL_WARNINGS=1 \
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus timeout 4 "$1"
rc=$?
[ "$rc" -eq 124 ] && exit 0
echo "the app ended early with status $rc" >&2
exit 1
