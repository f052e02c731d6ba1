#!/bin/sh
# Renders the app icon's master (AppIcon.svg) at every size the .icns holds, into
# AppIcon-<pixels>.png beside it. Run after changing the master and commit the PNGs;
# macos_bundle_files checks that they are the master's rendering.
# Usage: render-icon.sh [OUT_DIR]
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here}"
for size in 16 32 64 128 256 512 1024; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$out/AppIcon-$size.png" "$here/AppIcon.svg"
done
