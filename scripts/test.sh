#!/usr/bin/env bash
# Sets up, builds (warnings as errors) and runs the whole test suite. The tests, the test
# host and the benchmarks are always built, whatever an earlier configure (such as
# scripts/demo.sh's) left in the build folder's cache; finding no tests is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DKELTOR_WERROR=ON -DKELTOR_BUILD_TESTS=ON -DKELTOR_BUILD_HOST=ON -DKELTOR_BUILD_BENCH=ON "$@"
ctest --test-dir "${KELTOR_BUILD_DIR:-build}" --no-tests=error --output-on-failure -j "$(nproc)"
