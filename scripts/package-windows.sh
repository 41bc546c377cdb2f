#!/usr/bin/env bash
# Builds the Windows installer: cross-builds the VST3, the Standalone, velmora-render and
# velmora-measure for 64-bit Windows (scripts/build-windows.sh), gathers them with the licences of
# everything linked into them, and writes dist/Velmora-<VERSION>-win64-setup.exe with Debian's
# makensis (packaging/windows/velmora.nsi).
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

step "building the VST3, the Standalone and the tools for Windows"
"$root/scripts/build-windows.sh" Velmora_VST3 Velmora_Standalone velmora-render velmora-measure

step "gathering the files"
artefacts="$build/Velmora_artefacts/Release"
stage="$build/installer"
rm -rf "$stage"
mkdir -p "$stage/licenses"
cp -r "$artefacts/VST3/Velmora.vst3" "$stage/"
cp "$artefacts/Standalone/Velmora.exe" "$stage/"
cp "$build/tools/render/velmora-render.exe" "$build/tools/measure/velmora-measure.exe" "$stage/"
"$root/packaging/windows/gather-licenses.sh" "$stage/licenses"
sed "s/@VERSION@/$version/g" "$root/packaging/windows/README.txt.in" | sed 's/$/\r/' >"$stage/README.txt"

step "writing the installer (makensis)"
mkdir -p "$root/dist"
setup="$root/dist/Velmora-$version-win64-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" "$root/packaging/windows/velmora.nsi"

step "done: dist/$(basename "$setup"), $(du -k "$setup" | cut -f1) KiB"
