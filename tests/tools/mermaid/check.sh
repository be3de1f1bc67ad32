#!/bin/sh
# Writes the Mermaid text of every sample's chart with quillmap and parses it
# with the mermaid package's parser. Usage: check.sh [BUILD_FOLDER] (default: build)
set -e
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../../.."
build="${1:-$root/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# The samples whose language charts by routine: the routine the Sample menu
# opens at, as a click in it marks it.
lines_of() {
  case "$1" in
    c++.cpp) echo 158-222 ;;
    java.java) echo 36-87 ;;
    delphi.pas) echo 63-142 ;;
    c#.cs) echo 36-154 ;;
  esac
}
for sample in "$root"/resources/sample/*; do
  name="$(basename "$sample")"
  lines="$(lines_of "$name")"
  status=0
  "$build/app/quillmap" mermaid "$sample" ${lines:+--lines "$lines"} -o "$out/$name.mmd" || status=$?
  # 3: the chart ends before the code does, and is written all the same
  [ $status -eq 0 ] || [ $status -eq 3 ] || { echo "quillmap failed on $name"; exit 1; }
done
node "$here/check.mjs" "$out"/*.mmd
