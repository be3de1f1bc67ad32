#!/usr/bin/env bash
# Opens every page of a documentation site ("quillpad FILES -dSITE") in
# headless Chromium and writes a screenshot of each into SHOTS, to be looked
# at. A page whose screenshot is nearly empty (a picture Chromium did not
# show leaves a small broken-image mark on a white page) is reported, and the
# script fails. Needs Debian's chromium.
#   tests/tools/site_in_chromium.sh SITE SHOTS [WIDTH,HEIGHT]
set -euo pipefail
site=$(realpath "$1")
shots=$(realpath -m "$2")
size=${3:-1400,1000}
mkdir -p "$shots"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
bad=0
pages=0
for page in "$site"/*.html; do
  name=$(basename "$page" .html)
  shot="$shots/$name.png"
  chromium --headless=new --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --window-size="$size" --screenshot="$shot" "file://$page" \
    >/dev/null 2>&1 || true
  pages=$((pages + 1))
  bytes=$(stat -c %s "$shot" 2>/dev/null || echo 0)
  # Diagram pages show a picture: a screenshot of a few kilobytes shows none.
  limit=2000
  case "$name" in *_diagram) limit=12000 ;; esac
  if [ "$bytes" -lt "$limit" ]; then
    echo "nearly empty ($bytes bytes): $shot"
    bad=$((bad + 1))
  fi
done
echo "$pages pages, $bad nearly empty; screenshots in $shots"
[ "$bad" -eq 0 ]
