#!/usr/bin/env bash
# Builds the application (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vantor-ccache}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The compiler the CI builds and tests with.
cmake -S . -B build/release -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF \
  -DVANTOR_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target vantor
exec build/release/app/vantor "$@"
