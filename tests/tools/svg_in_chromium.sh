#!/usr/bin/env bash
# Renders an SVG drawing (a class diagram saved with "Save diagram as SVG..."
# or "-s") in headless Chromium and writes a screenshot, to check by eye that a
# browser shows it. Needs Debian's chromium.
#   tests/tools/svg_in_chromium.sh DIAGRAM.svg SHOT.png [WIDTH,HEIGHT]
set -euo pipefail
svg=$(realpath "$1")
shot=$(realpath -m "$2")
size=${3:-1400,1000}
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$profile" \
  --window-size="$size" --screenshot="$shot" "file://$svg" 2>/dev/null
# A drawing that did not load leaves a blank page: a PNG of a few hundred bytes.
bytes=$(stat -c %s "$shot")
if [ "$bytes" -lt 2000 ]; then
  echo "blank screenshot ($bytes bytes): $shot" >&2
  exit 1
fi
echo "$shot ($bytes bytes)"
