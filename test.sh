#!/usr/bin/env bash
# Sets everything up, builds and runs every test. The plain C++ libraries and
# the desktop program's test programs are built and run a second time under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
jobs=$(nproc)

echo "== Build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Build and test the plain C++ libraries with the sanitizers"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILL_LIBS_ONLY=ON -DQUILL_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== Build and test the desktop program's parts with the sanitizers"
# Real widgets on the offscreen platform; Qt and the font libraries keep
# caches until exit, so leaks are not reported here.
gui_tests="editor_tests printing_tests pictures_tests explorer_ui_tests boxview_tests exportui_tests classdiagram_tests docgen_gui_tests workspace_tests"
cmake -S . -B build-sanitize-gui -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_SANITIZE=ON
cmake --build build-sanitize-gui -j "$jobs" --target $gui_tests
for t in $gui_tests; do
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 build-sanitize-gui/tests/$t --gtest_brief=1
done

echo "== All tests passed"
