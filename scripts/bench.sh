#!/usr/bin/env bash
# Builds and runs the real-time cost benchmark (ns per stereo frame, real-time factor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora-bench
"$build/tools/bench/velmora-bench" --benchmark_counters_tabular=true "$@"
