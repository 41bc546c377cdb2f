#!/usr/bin/env bash
# Builds and runs the real-time cost benchmark (ns per stereo frame, real-time factor).
#   scripts/bench.sh [--benchmark_...]   Google Benchmark's own options, e.g. --benchmark_filter=48000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The arguments are checked before anything is built.
for arg in "$@"; do
    case "$arg" in
        -h|--help)
            echo "usage: scripts/bench.sh [--benchmark_...]"
            echo "Builds velmora-bench and runs it; the options are Google Benchmark's own (--benchmark_filter=REGEX,"
            echo "--benchmark_repetitions=N, ...; velmora-bench --help lists them all)."
            exit 0 ;;
        --benchmark_*|--v=*) ;;
        *) echo "bench.sh: unknown option '$arg': only Google Benchmark's --benchmark_... options (see --help)" >&2; exit 2 ;;
    esac
done
build="${VELMORA_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora-bench
"$build/tools/bench/velmora-bench" --benchmark_counters_tabular=true "$@"
