#!/usr/bin/env bash
# Sets everything up and runs Quillpad's main job: until the desktop program
# lands, that is charting the routine of the C++ sample with quillmap.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
log=$(mktemp)
if ! { cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_BENCH=OFF &&
       cmake --build build-release --target quillmap; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"

exec build-release/app/quillmap xml resources/sample/c++.cpp --lines 158-222 --readable "$@"
