#!/usr/bin/env bash
# Sets up as scripts/setup.sh does, then runs every test: the full build, and the
# non-GUI layers again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTOREL_GUI=OFF -DVANTOREL_SANITIZE=ON \
  -DVANTOREL_BENCH=OFF >/dev/null
cmake --build build-asan --parallel
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 600
