#!/usr/bin/env bash
# Runs the unit tests under the sanitizers, built with clang:
#   address: AddressSanitizer and UndefinedBehaviorSanitizer, the whole suite;
#   thread:  ThreadSanitizer, the tests where threads meet (automation, state, analyser).
#   scripts/sanitize.sh [address|thread|all]   (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which="${1-all}"

case "$which" in
    address|thread|all) ;;
    -h|--help)
        echo "usage: scripts/sanitize.sh [address|thread|all]   (default all)"
        echo "Runs the unit tests under AddressSanitizer with UndefinedBehaviorSanitizer (address), the threaded"
        echo "tests under ThreadSanitizer (thread), or both."
        exit 0 ;;
    -*) echo "sanitize.sh: unknown option '$which' (see --help)" >&2; exit 2 ;;
    *) echo "sanitize.sh: unknown sanitizer '$which': address, thread or all (see --help)" >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
    echo "sanitize.sh: unexpected argument '$2' (see --help)" >&2
    exit 2
fi

"$root/scripts/setup.sh"

# A test program (its path in the build) with a gtest filter.
run() {
    local kind="$1" build="$2" program="$3" filter="$4"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DVELMORA_SANITIZE="$kind" >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "$(basename "$program")"
    echo "$(basename "$program") under the $kind sanitizer"
    "$build/$program" --gtest_brief=1 --gtest_filter="$filter"
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

if [ "$which" = address ] || [ "$which" = all ]; then
    run address "${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}" tests/dsp/velmora-dsp-tests "*"
    run address "${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}" tests/velmora-tests "*"
fi

if [ "$which" = thread ] || [ "$which" = all ]; then
    run thread "${VELMORA_TSAN_BUILD_DIR:-$root/build-tsan}" tests/velmora-tests "Threading*:Processor*:Reliability.OutputDoesNotDepend*"
fi
