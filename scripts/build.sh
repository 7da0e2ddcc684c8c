#!/usr/bin/env bash
# Configures and builds in build/ (or $KELTOR_BUILD_DIR): the bundle, and the test host,
# tests and benchmarks unless the build folder's cache or the arguments turn them off.
# Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${KELTOR_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" -j "$(nproc)"
