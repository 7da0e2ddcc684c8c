#!/usr/bin/env bash
# Sanitizer runs, each in its own build folder:
#   tsan            ThreadSanitizer (build-tsan): the tests where threads meet
#                   (the host's main thread against its audio thread)
#   asan            AddressSanitizer and UndefinedBehaviorSanitizer (build-asan):
#                   the whole test suite
#   asan-processor  the same sanitizers, only the processor, render, view-toolkit and
#                   editor tests (the bundle loaded by the test host), for a short CI budget
# Usage: scripts/sanitize.sh [tsan] [asan | asan-processor]   (tsan and asan when none is named)
# Any report fails the run, and so does a run that finds no tests. Assumes scripts/setup.sh has run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(tsan asan)

# Linux kernels with large mmap randomisation place mappings where this
# ThreadSanitizer does not expect them; the tests run without randomisation.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    no_aslr=(setarch "$(uname -m)" -R)
fi

# -O1 with line tables only: reports name the file and line, and the instrumented build
# stays affordable on a small CI machine. Warnings are the regular build's business
# (other optimisation levels warn differently): here they do not fail the build.
configure() {
    local folder="$1" flags="$2 -O1 -g1"
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=None -DKELTOR_WERROR=OFF -DKELTOR_BUILD_TESTS=ON -DKELTOR_BUILD_HOST=ON -DKELTOR_BUILD_BENCH=OFF \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags"
}

# Every run goes to its end; the script fails when any of them found something.
status=0
for run in "${runs[@]}"; do
    case "$run" in
    tsan)
        configure build-tsan "-fsanitize=thread -fno-omit-frame-pointer"
        cmake --build build-tsan -j "$jobs" --target keltor_processor_tests
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
            "${no_aslr[@]}" ctest --no-tests=error --test-dir build-tsan --output-on-failure -R 'Concurrency' || status=1
        ;;
    asan | asan-processor)
        configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
        export ASAN_OPTIONS="detect_leaks=1 strict_init_order=1 check_initialization_order=1"
        export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
        # Font and text libraries keep process-long caches that LeakSanitizer would report.
        export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp print_suppressions=0"
        if [ "$run" = asan ]; then
            cmake --build build-asan -j "$jobs"
            "${no_aslr[@]}" ctest --no-tests=error --test-dir build-asan --output-on-failure -j "$jobs" || status=1
        else
            cmake --build build-asan -j "$jobs" --target keltor_processor_tests keltor_render_tests keltor_vstgui_tests \
                keltor_editor_tests
            for tests in tests/processor tests/render tests/vstgui tests/editor; do
                "${no_aslr[@]}" ctest --no-tests=error --test-dir "build-asan/$tests" --output-on-failure -j "$jobs" || status=1
            done
        fi
        ;;
    *)
        echo "sanitize.sh: unknown run '$run' (tsan, asan or asan-processor)" >&2
        exit 2
        ;;
    esac
done
exit "$status"
