#!/usr/bin/env bash
# Sets up, builds (warnings as errors) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DKELTOR_WERROR=ON "$@"
ctest --test-dir "${KELTOR_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
