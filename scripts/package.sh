#!/usr/bin/env bash
# Builds the Debian package: installs the build dependencies, builds what the package holds and
# writes dist/velmora_<VERSION>-1_<arch>.deb (run as root on Debian, like the other scripts).
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" Velmora_VST3 Velmora_LV2 Velmora_Standalone velmora-render velmora_install_files

rm -rf "$build/package"
(cd "$build" && cpack --config CPackConfig.cmake)

mkdir -p "$root/dist"
deb=$(find "$build/package" -maxdepth 1 -name 'velmora_*.deb' -print -quit)
cp "$deb" "$root/dist/"
echo "package: dist/$(basename "$deb")"
