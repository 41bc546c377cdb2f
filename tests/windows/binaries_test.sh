#!/usr/bin/env bash
# What the Windows binaries ask of the system that runs them: every program and the VST3 import
# only DLLs that every 64-bit Windows has (the C++ runtime, threads and codecs are linked in;
# Wine's own DLLs would hide a missing one), and the VST3 exports its three entry points alone.
#   binaries_test.sh VST3_BINARY PROGRAM.exe...
set -u
vst3=$1; shift
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

source "$(dirname "$0")/system-dlls.sh"

for binary in "$vst3" "$@"; do
    if [ -f "$binary" ]; then check_system_imports "$binary"; else fail "no $binary"; fi
done

exports=$(x86_64-w64-mingw32-objdump -p "$vst3" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^\t\[/ { print $NF }' | sort | tr '\n' ' ')
[ "$exports" = "ExitDll GetPluginFactory InitDll " ] || fail "the VST3 exports '$exports', not ExitDll, GetPluginFactory and InitDll alone"

[ "$failures" -eq 0 ] && echo "the Windows binaries import system DLLs only"
exit "$failures"
