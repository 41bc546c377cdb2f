#!/usr/bin/env bash
# Configures and builds into build/: every target (plug-in formats, tools, tests), or only the
# targets named.
#   scripts/build.sh [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Target names are CMake's to know (it names one it has not); options are refused here.
for arg in "$@"; do
    case "$arg" in
        -h|--help)
            echo "usage: scripts/build.sh [TARGET...]"
            echo "Configures build/ (or \$VELMORA_BUILD_DIR) as a Release build and builds every target, or only those named."
            exit 0 ;;
        -*) echo "build.sh: unknown option '$arg': it takes target names only (see --help)" >&2; exit 2 ;;
    esac
done
build="${VELMORA_BUILD_DIR:-$root/build}"
jobs=$(nproc)

targets=()
[ $# -eq 0 ] || targets=(--target "$@")

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$jobs" "${targets[@]}"
