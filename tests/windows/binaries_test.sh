#!/usr/bin/env bash
# What the Windows binaries ask of the system that runs them: every program and the VST3 import
# only DLLs that every 64-bit Windows has (the C++ runtime, threads and codecs are linked in;
# Wine's own DLLs would hide a missing one), and the VST3 exports its three entry points alone.
#   binaries_test.sh VST3_BINARY PROGRAM.exe...
set -u
vst3=$1; shift
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Windows' own, present since Windows 7.
system_dlls=(advapi32.dll comdlg32.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
             shell32.dll shlwapi.dll user32.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll)

for binary in "$vst3" "$@"; do
    [ -f "$binary" ] || { fail "no $binary"; continue; }
    imports=$(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print tolower($3) }')
    [ -n "$imports" ] || fail "$(basename "$binary"): no import table read"
    for dll in $imports; do
        [[ " ${system_dlls[*]} " == *" $dll "* ]] || fail "$(basename "$binary") imports $dll, which is not a DLL every Windows has"
    done
    echo "$(basename "$binary"): $(echo $imports)"
done

exports=$(x86_64-w64-mingw32-objdump -p "$vst3" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^\t\[/ { print $NF }' | sort | tr '\n' ' ')
[ "$exports" = "ExitDll GetPluginFactory InitDll " ] || fail "the VST3 exports '$exports', not ExitDll, GetPluginFactory and InitDll alone"

[ "$failures" -eq 0 ] && echo "the Windows binaries import system DLLs only"
exit "$failures"
