#!/usr/bin/env bash
# Builds the Debian package: installs the build dependencies, builds what the package holds (and
# nothing else: no tests, no benchmark) on every core and writes dist/velmora_<VERSION>-1_<arch>.deb
# (run as root on Debian, like the other scripts).
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"

if [ $# -gt 0 ]; then
    case "$1" in
        -h|--help)
            echo "usage: scripts/package.sh"
            echo "Builds the Debian package into dist/ (as root); it takes no arguments."
            exit 0 ;;
        *) echo "package.sh: unexpected argument '$1': it takes none (see --help)" >&2; exit 2 ;;
    esac
fi

started=$SECONDS
step() { echo "== package: $* ($((SECONDS - started)) s)"; }

step "installing what the build needs"
"$root/scripts/setup.sh"

step "building the plug-ins, the Standalone, velmora-render, the icons and the manual pages"
"$root/scripts/build.sh" Velmora_VST3 Velmora_LV2 Velmora_Standalone velmora-render velmora_install_files

step "writing the package (cpack)"
rm -rf "$build/package"
(cd "$build" && cpack --config CPackConfig.cmake)

mkdir -p "$root/dist"
deb=$(find "$build/package" -maxdepth 1 -name 'velmora_*.deb' -print -quit)
cp "$deb" "$root/dist/"
step "done: dist/$(basename "$deb")"

# A copy installed into a home folder earlier (scripts/install.sh) would hide the package's from
# hosts: say so now, before it is installed, once for each home (under sudo -E the two are one).
while IFS= read -r home; do
    if [ -e "$home/.vst3/Velmora.vst3" ] || [ -e "$home/.lv2/Velmora.lv2" ]; then
        echo "note: $home has its own Velmora in ~/.vst3 or ~/.lv2 (scripts/install.sh), which hosts would find"
        echo "      besides the package's; remove it first: scripts/install.sh --uninstall (as that user)"
    fi
done < <(printf '%s\n' "$HOME" ${SUDO_USER:+"$(getent passwd "$SUDO_USER" | cut -d: -f6)"} | sort -u)
