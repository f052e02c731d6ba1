#!/bin/sh
# Starts the app offscreen with warnings made fatal; it must still be running after a
# few seconds (a QML error or a failed start ends it early), and then a SIGTERM must
# end it cleanly through the quit guard (nothing is being set up).
set -u
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
started=$(date +%s)
# Qt's plug-in and QML folders are not lent to the app (on a Mac it is the deployed
# bundle, which must bring its own); Qt's messages go to stderr, not the unified log.
unset QT_PLUGIN_PATH QML2_IMPORT_PATH QML_IMPORT_PATH
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen QT_FATAL_WARNINGS=1 QT_FORCE_STDERR_LOGGING=1 \
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus "$1" &
app=$!
# SIGTERM after 4 seconds, SIGKILL 5 seconds later (a Mac has no GNU timeout).
(sleep 4; kill -TERM "$app"; sleep 5; kill -KILL "$app") >/dev/null 2>&1 &
stopper=$!
wait "$app"
rc=$?
kill "$stopper" 2>/dev/null
elapsed=$(( $(date +%s) - started ))
if [ "$elapsed" -lt 4 ]; then
  echo "the app ended early with status $rc" >&2
  exit 1
fi
[ "$rc" -eq 0 ] && exit 0
echo "the app did not quit cleanly on SIGTERM (status $rc)" >&2
exit 1
