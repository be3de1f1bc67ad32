#!/usr/bin/env bash
# Sets everything up and starts Quillpad, the desktop program: with the files
# given, or with the C++ sample. Without a display it says so and prints
# quillmap's chart of the sample's main routine instead.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
log=$(mktemp)
if ! { cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_BENCH=OFF &&
       cmake --build build-release --target quillpad quillmap samples pictures; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build-release/app/quillpad "$@"
fi
echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset), so the desktop program cannot" \
     "start; here is quillmap's chart of the C++ sample instead." >&2
exec build-release/app/quillmap xml resources/sample/c++.cpp --lines 158-222 --readable
