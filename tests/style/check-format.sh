#!/bin/sh
# Fails when a tracked C++ file differs from what clang-format makes of it.
set -eu
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is missing: install it (it is listed in scripts/packages)" >&2
  exit 1
fi
cd "$1"
files=$(git ls-files '*.cpp' '*.h')
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
