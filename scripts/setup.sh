#!/usr/bin/env bash
# Installs what building and testing Velmora needs on Debian bookworm (run as root).
set -euo pipefail

if [ $# -gt 0 ]; then
    case "$1" in
        -h|--help)
            echo "usage: scripts/setup.sh"
            echo "Installs the Debian packages that building and testing Velmora need (as root); it takes no arguments."
            exit 0 ;;
        *) echo "setup.sh: unexpected argument '$1': it takes none (see --help)" >&2; exit 2 ;;
    esac
fi

packages=(
    build-essential cmake pkg-config ccache git
    juce-modules-source             # JUCE 7.0.5 modules, CMake package and helpers
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev
    libjack-jackd2-dev               # JACK for the Standalone (headers; libjack is loaded at run time)
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev         # libFuzzer and the sanitizers
    libc++-dev libc++abi-dev googletest   # the Clang and libc++ build, GoogleTest from its sources
    g++-aarch64-linux-gnu qemu-user zlib1g-dev:arm64 libstdc++6:arm64   # the ARM64 build, run emulated
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64   # the Windows build, its tests under Wine
    nasm dpkg-dev                    # the Windows codecs from Debian's sources (windows-libraries.sh)
    nsis                             # makensis: the Windows installer
    xvfb xauth                       # a virtual display for the editor tests
    jackd2                           # a private dummy JACK server for the Standalone's test
    lilv-utils                       # lv2info: the LV2 bundle's presets as hosts read them
    file lintian desktop-file-utils appstream man-db   # the Debian package and its checks
    libxss1                          # opened by the windows at run time: the package test finds its package
    sox                              # the tools' tests read the WAV headers the renderer writes
)

# The ARM64 build links Debian's arm64 zlib, so apt must know that architecture.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# npm fetches the Space Grotesk typefaces at build time. A machine that already has Node.js with
# its own npm keeps it: Debian's npm package conflicts with such a Node.js.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these packages are missing: ${missing[*]}" >&2
        echo "setup: install them as root once (sudo scripts/setup.sh); the other scripts then run as any user" >&2
        exit 1
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
