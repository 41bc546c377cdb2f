#!/usr/bin/env bash
# Configures and builds into build/: every target (plug-in formats, tools, tests), or only the
# targets named.
#   scripts/build.sh [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"
jobs=$(nproc)

targets=()
[ $# -eq 0 ] || targets=(--target "$@")

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$jobs" "${targets[@]}"
