#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -gt 0 ]; then
    case "$1" in
        -h|--help)
            echo "usage: scripts/test.sh"
            echo "Installs the dependencies, builds everything and runs the whole test suite; it takes no arguments."
            exit 0 ;;
        *) echo "test.sh: unexpected argument '$1': it takes none (see --help)" >&2; exit 2 ;;
    esac
fi

build="${VELMORA_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

# Fuzzing, the sanitizer runs and the other compilers, lane widths and processors first, bounded,
# so the test runner's summary is the last word.
"$root/scripts/fuzz.sh" --fixed
"$root/scripts/sanitize.sh" all
"$root/scripts/portable-check.sh" all

cd "$build"
ctest --output-on-failure -j"$(nproc)"
