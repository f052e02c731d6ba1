#!/bin/sh
# Lints every QML file of the app against the built modules; any warning fails.
# Usage: qmllint.sh QMLLINT SOURCE_DIR IMPORT_DIR
set -u
qmllint="$1"
src="$2"
imports="$3"
files=$(find "$src/src" "$src/tools" -name '*.qml' | sort)
out=$("$qmllint" -I "$imports" $files 2>&1)
rc=$?
if [ "$rc" -ne 0 ] || printf "%s\n" "$out" | grep -q "^Warning"; then
    printf '%s\n' "$out"
    exit 1
fi
