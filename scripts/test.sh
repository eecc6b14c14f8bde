#!/usr/bin/env bash
# Sets up as scripts/setup.sh does, then runs every test: the full build, the non-GUI
# layers again under AddressSanitizer and UndefinedBehaviorSanitizer, and the processing
# tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300 | tee build/ctest.log

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTOREL_GUI=OFF -DVANTOREL_SANITIZE=ON \
  -DVANTOREL_BENCH=OFF >/dev/null
cmake --build build-asan --parallel
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 600 | tee build-asan/ctest.log

# The processing run's threads under ThreadSanitizer (FFTW itself is not instrumented).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_GUI=OFF -DVANTOREL_TSAN=ON \
  -DVANTOREL_BENCH=OFF >/dev/null
cmake --build build-tsan --parallel --target processing_tests processing_run_tests processing_direct_csv_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -R '^Processing' --output-on-failure --parallel "$(nproc)" --timeout 300 |
  tee build-tsan/ctest.log

# A bounded fuzzing run over recording recognition and the readers; any crash fails the script.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_GUI=OFF \
  -DVANTOREL_SANITIZE=ON -DVANTOREL_BENCH=OFF -DVANTOREL_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel --target recording-fuzz recording-fuzz-seeds
rm -rf build-fuzz/recording-corpus
build-fuzz/bin/recording-fuzz-seeds build-fuzz/recording-corpus
ASAN_OPTIONS=abort_on_error=1 build-fuzz/bin/recording-fuzz -max_total_time=60 -max_len=8192 \
  -dict=tests/fuzz/recording.dict -artifact_prefix=build-fuzz/ build-fuzz/recording-corpus

# One closing line over the test runs (the fuzzing run above fails the script on a crash).
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' build/ctest.log build-asan/ctest.log \
  build-tsan/ctest.log |
  awk '{ n += $1 } END { print n + 0 }')
echo "tests: ${passed} passed, 0 failed"
