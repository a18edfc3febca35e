#!/usr/bin/env bash
# Builds everything and runs every test: the main build (with AddressSanitizer and
# UndefinedBehaviorSanitizer), the engine without Qt, and the fuzz targets for a few seconds each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vantor-ccache}
# Let clones in other folders share the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export VANTOR_FUZZ_SECONDS=${VANTOR_FUZZ_SECONDS:-5}

echo "== engine without Qt"
cmake -S . -B build/noqt -G Ninja -DVANTOR_WITH_QT=OFF -DVANTOR_BUILD_BENCH=OFF
cmake --build build/noqt -j "$JOBS"

echo "== full build with sanitizers"
cmake -S . -B build/test -G Ninja -DVANTOR_SANITIZE=ON -DVANTOR_BUILD_BENCH=ON
cmake --build build/test -j "$JOBS"

echo "== fuzz targets"
cmake -S . -B build/fuzz -G Ninja -DVANTOR_WITH_QT=OFF -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++
cmake --build build/fuzz -j "$JOBS"

echo "== tests"
status=0
ctest --test-dir build/noqt -L unit -j "$JOBS" --output-on-failure --timeout 300 || status=1
ctest --test-dir build/fuzz -L fuzz -j "$JOBS" --output-on-failure --timeout 120 || status=1
ctest --test-dir build/test -j "$JOBS" --output-on-failure --timeout 600 || status=1
exit $status
