# The DLLs every 64-bit Windows has (its own, present since Windows 7), and a check that a binary
# imports no other: the C++ runtime, threads and codecs must be linked in, and Wine's own DLLs
# would hide a missing one. Sourced by the Windows tests.
system_dlls=(advapi32.dll comdlg32.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
             shell32.dll shlwapi.dll user32.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll)

# check_system_imports BINARY: prints the binary's imports; calls fail for each one Windows lacks.
check_system_imports() {
    local binary="$1" imports dll
    imports=$(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print tolower($3) }')
    [ -n "$imports" ] || fail "$(basename "$binary"): no import table read"
    for dll in $imports; do
        [[ " ${system_dlls[*]} " == *" $dll "* ]] || fail "$(basename "$binary") imports $dll, which is not a DLL every Windows has"
    done
    echo "$(basename "$binary"): $(echo $imports)"
}
