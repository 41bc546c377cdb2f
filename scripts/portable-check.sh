#!/usr/bin/env bash
# Builds Velmora as machines other than this one get it and checks that each sounds as the main
# build (build/, made by scripts/build.sh) does:
#   lanes   the portable lanes, the form MSVC compiles: DSP library, its tests, renders bit-identical
#   clones  without the AVX2 copies of the hot loops: the same
#   clang   Clang with libc++, the toolchain of macOS: plug-ins, Standalone, tools and unit tests;
#           the tests pass and the render check is bit-identical
#   arm64   cross-built for ARM64 and run under qemu-user: DSP library, its tests, renders within
#           1e-6 (the C library's sin, cos and exp may round the last bit differently there)
#   windows cross-built for 64-bit Windows with MinGW-w64 (scripts/build-windows.sh) and run under
#           Wine on a virtual display: the VST3, the Standalone, the tools, the installer and every
#           test (the unit, DSP and host tests, the DLLs the binaries import, Unicode file names,
#           the installer installed and removed); renders within 2e-6 (Wine's C library's sin, cos,
#           exp and tanh round differently again)
# Each builds only what it proves, into build-<name>/.
#   scripts/portable-check.sh [lanes|clones|clang|arm64|windows|all]   (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
main_build="${VELMORA_BUILD_DIR:-$root/build}"
which="${1-all}"
jobs=$(nproc)

case "$which" in
    lanes|clones|clang|arm64|windows|all) ;;
    -h|--help)
        echo "usage: scripts/portable-check.sh [lanes|clones|clang|arm64|windows|all]   (default all)"
        echo "Builds Velmora as other machines get it and holds each build to the sound of build/."
        exit 0 ;;
    -*) echo "portable-check.sh: unknown option '$which' (see --help)" >&2; exit 2 ;;
    *) echo "portable-check.sh: unknown build '$which': lanes, clones, clang, arm64, windows or all (see --help)" >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
    echo "portable-check.sh: unexpected argument '$2' (see --help)" >&2
    exit 2
fi

"$root/scripts/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The main build's renders of the audio path, which every other build is held to.
reference="$work/reference"
"$root/scripts/build.sh" velmora-dsp-render velmora-render   # configures build/ too, on a fresh clone
"$main_build/tools/dsp-render/velmora-dsp-render" render "$root/resources/presets" "$reference"

# The main build's render-check recording, made once for the builds that are held to it.
main_renders="$work/main-renders"
record_main_renders() {
    [ -d "$main_renders" ] ||
        VELMORA_RENDER="$main_build/tools/render/velmora-render" "$root/scripts/render-check.sh" record "$main_renders" >/dev/null
}

configure() {
    local name="$1"; shift
    cmake -S "$root" -B "$root/build-$name" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# A DSP-only build: its tests under CTest (through the emulator where there is one), then its
# renders against the reference.
check_dsp_only() {
    local name="$1" tolerance="$2"; shift 2
    echo "== $name: DSP library, tests and renders"
    configure "$name" -DVELMORA_DSP_ONLY=ON "$@"
    cmake --build "$root/build-$name" -j"$jobs"
    ctest --test-dir "$root/build-$name" -j"$jobs" --output-on-failure

    local emulator=()
    [ "$name" != arm64 ] || emulator=(qemu-aarch64)
    "${emulator[@]}" "$root/build-$name/tools/dsp-render/velmora-dsp-render" render "$root/resources/presets" "$work/$name" >/dev/null
    "$main_build/tools/dsp-render/velmora-dsp-render" compare "$reference" "$work/$name" "$tolerance"
}

if [ "$which" = lanes ] || [ "$which" = all ]; then
    check_dsp_only lanes 0 -DVELMORA_SCALAR_LANES=ON
fi

if [ "$which" = clones ] || [ "$which" = all ]; then
    check_dsp_only clones 0 -DVELMORA_AVX2_CLONES=OFF
fi

if [ "$which" = clang ] || [ "$which" = all ]; then
    echo "== clang: Clang and libc++, plug-ins, Standalone, tools and unit tests"
    configure clang -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/clang-libcxx.cmake"
    cmake --build "$root/build-clang" -j"$jobs" --target Velmora_VST3 Velmora_LV2 Velmora_Standalone \
          velmora-render velmora-dsp-render velmora-measure velmora-skin velmora-tests velmora-dsp-tests
    "$root/build-clang/tests/dsp/velmora-dsp-tests" --gtest_brief=1
    "$root/build-clang/tests/velmora-tests" --gtest_brief=1
    record_main_renders
    VELMORA_RENDER="$root/build-clang/tools/render/velmora-render" "$root/scripts/render-check.sh" compare "$main_renders"
fi

if [ "$which" = arm64 ] || [ "$which" = all ]; then
    check_dsp_only arm64 1e-6 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake"
fi

if [ "$which" = windows ] || [ "$which" = all ]; then
    echo "== windows: MinGW-w64, under Wine: VST3, Standalone, tools, installer and tests"
    VELMORA_WINDOWS_BUILD_DIR="$root/build-windows" "$root/scripts/build-windows.sh"
    # One virtual display for every test; Wine's windows need one even when nothing is shown.
    xvfb-run -a -s "-screen 0 1920x1200x24" ctest --test-dir "$root/build-windows" -j"$jobs" --output-on-failure

    # The Windows renderer under Wine, on the main build's recording.
    cat >"$work/velmora-render-windows" <<RUN
#!/usr/bin/env bash
exec "$root/tests/windows/wine-run.sh" "$root/build-windows/tools/render/velmora-render.exe" "\$@"
RUN
    chmod +x "$work/velmora-render-windows"
    record_main_renders
    VELMORA_RENDER="$work/velmora-render-windows" "$root/scripts/render-check.sh" compare "$main_renders" 2e-6
fi
