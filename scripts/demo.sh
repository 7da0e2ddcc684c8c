#!/usr/bin/env bash
# Sets up, builds the bundle and runs it in the test host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DKELTOR_BUILD_TESTS=OFF -DKELTOR_BUILD_BENCH=OFF
build/host/keltor-host info build/Keltor.vst3
