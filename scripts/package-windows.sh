#!/usr/bin/env bash
# Builds the Windows installer: cross-builds the VST3, the Standalone, velmora-render and
# velmora-measure for 64-bit Windows and packs them, stripped, with the licences of everything
# linked into them (scripts/build-windows.sh velmora-installer), then copies the installer into
# dist/Velmora-<VERSION>-win64-setup.exe.
#   scripts/package-windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -gt 0 ]; then
    case "$1" in
        -h|--help)
            echo "usage: scripts/package-windows.sh"
            echo "Builds the 64-bit Windows installer into dist/ (as root); it takes no arguments."
            exit 0 ;;
        *) echo "package-windows.sh: unexpected argument '$1': it takes none (see --help)" >&2; exit 2 ;;
    esac
fi

build="${VELMORA_WINDOWS_BUILD_DIR:-$root/build-windows}"
version=$(head -1 "$root/VERSION")
started=$SECONDS
step() { echo "== package-windows: $* ($((SECONDS - started)) s)"; }

# The build's velmora-installer target stages, strips and packs (cmake/WindowsInstaller.cmake);
# the installer the tests install is the one that ships.
step "building the VST3, the Standalone, the tools and the installer for Windows"
"$root/scripts/build-windows.sh" velmora-installer

mkdir -p "$root/dist"
setup="$root/dist/Velmora-$version-win64-setup.exe"
cp "$build/installer/$(basename "$setup")" "$setup"
step "done: dist/$(basename "$setup"), $(du -k "$setup" | cut -f1) KiB"
