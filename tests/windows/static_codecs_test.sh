#!/usr/bin/env bash
# The Windows codecs from scripts/windows-libraries.sh, as the Windows build links them: a small
# program that writes and reads a PNG and a JPEG, cross-compiled with MinGW-w64 against the
# prefix through pkg-config (the modules in the order cmake/SystemLibraries.cmake asks for them),
# linked with -static. It must import system DLLs only, and run under Wine to exit 0.
#   tests/windows/static_codecs_test.sh [PREFIX]   (default: the prefix the script builds or has)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix="${1:-$("$root/scripts/windows-libraries.sh")}" || { echo "FAILED: no prefix"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
modules=(zlib libpng libjpeg)
exe="$work/codec-round-trip.exe"
# shellcheck disable=SC2046 # pkg-config's flags are words
if ! x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -Werror \
        $(pkg-config --cflags "${modules[@]}") "$root/tests/windows/CodecRoundTrip.cpp" -o "$exe" \
        -static $(pkg-config --libs "${modules[@]}") 2>"$work/compile.log"; then
    cat "$work/compile.log"
    echo "FAILED: the round trip does not compile or link against $prefix"
    exit 1
fi

# Only DLLs that every Windows has: no codec, C++ runtime or threads DLL beside the program.
source "$root/tests/windows/system-dlls.sh"
check_system_imports "$exe"

# (libpng's own complaint about the truncated file the program reads on purpose goes to stderr.)
if ! env -u DISPLAY "$root/tests/windows/wine-run.sh" "$exe" 2>"$work/stderr"; then
    cat "$work/stderr"
    fail "the round trip failed under Wine"
fi

[ "$failures" -eq 0 ] || exit 1
echo "static codecs: passed"
