#!/usr/bin/env bash
# Cross-builds Velmora for 64-bit Windows into build-windows/ with Debian's MinGW-w64: every target
# (the VST3, the Standalone, the tools and the tests), or only the targets named. The artwork is
# drawn by this machine's velmora-skin, which it builds first into build/; the codecs come from
# scripts/windows-libraries.sh.
#   scripts/build-windows.sh [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

for arg in "$@"; do
    case "$arg" in
        -h|--help)
            echo "usage: scripts/build-windows.sh [TARGET...]"
            echo "Cross-builds for 64-bit Windows into build-windows/ (or \$VELMORA_WINDOWS_BUILD_DIR): every target, or only those named."
            exit 0 ;;
        -*) echo "build-windows.sh: unknown option '$arg': it takes target names only (see --help)" >&2; exit 2 ;;
    esac
done
build="${VELMORA_WINDOWS_BUILD_DIR:-$root/build-windows}"
host_build="${VELMORA_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" velmora-skin

targets=()
[ $# -eq 0 ] || targets=(--target "$@")

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
      -DVELMORA_HOST_SKIN_TOOL="$host_build/tools/skin/velmora-skin_artefacts/Release/velmora-skin"
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
