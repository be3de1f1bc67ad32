#!/usr/bin/env bash
# Sets everything up, builds once with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test program in that build: the
# plain C++ libraries with leak checks, the desktop program's parts on Qt's
# offscreen platform. Then installs that build into a temporary prefix, checks
# the installed programs and the Debian package, and prints each stage's time.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
stages=()
stage_start=0
begin_stage() {
  echo "== $1"
  stage_name=$1
  stage_start=$(date +%s)
}
end_stage() {
  local secs=$(( $(date +%s) - stage_start ))
  stages+=("$(printf '%-34s %3d:%02d' "$stage_name" $((secs / 60)) $((secs % 60)))")
}
print_stages() {
  echo "== Stages (minutes:seconds)"
  printf '%s\n' "${stages[@]}"
}
trap print_stages EXIT

begin_stage "Packages"
scripts/deps.sh
end_stage

# The compiler cache lives outside the checkout, so a second run (or a fresh
# checkout elsewhere on the same machine) compiles only what changed.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

begin_stage "Build (sanitizers)"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
end_stage

begin_stage "Tests (sanitizers)"
# Each test program's own environment (tests/CMakeLists.txt) sets the
# platform and whether leaks are checked.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
end_stage

begin_stage "Install and package"
# The installed programs are the sanitizer build's: no leak checks (Qt).
ASAN_OPTIONS=detect_leaks=0 scripts/check_install.sh build-sanitize
end_stage

echo "== All tests passed"
