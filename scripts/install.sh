#!/usr/bin/env bash
# The main job on a fresh Debian machine: installs the build dependencies, builds VST3, LV2 and
# Standalone, installs the plug-ins for the current user (~/.vst3, ~/.lv2) and renders a demo
# through Velmora. --uninstall removes those two plug-in folders again and nothing else.
#   scripts/install.sh [--uninstall]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"
artefacts="$build/Velmora_artefacts/Release"
vst3="$HOME/.vst3/Velmora.vst3"
lv2="$HOME/.lv2/Velmora.lv2"

[ $# -le 1 ] || { echo "install.sh: unexpected argument '$2' (usage: scripts/install.sh [--uninstall])" >&2; exit 2; }
case "${1:-}" in
    "") ;;
    --uninstall)
        rm -rf "$vst3" "$lv2"
        echo "removed $vst3 and $lv2"
        exit 0 ;;
    -h|--help)
        echo "usage: scripts/install.sh [--uninstall]"
        echo "Builds Velmora and installs the VST3 and LV2 into your ~/.vst3 and ~/.lv2 (--uninstall removes them)."
        exit 0 ;;
    *) echo "install.sh: unexpected argument '$1' (usage: scripts/install.sh [--uninstall])" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
# Only what is installed and what renders the demo: the tests and the benchmark are the test
# command's business.
"$root/scripts/build.sh" Velmora_VST3 Velmora_LV2 Velmora_Standalone velmora-render

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$vst3" "$lv2"
cp -r "$artefacts/VST3/Velmora.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Velmora.lv2" "$HOME/.lv2/"

demo_dry="$(dirname "$root")/velmora-demo-dry.wav"
demo="$(dirname "$root")/velmora-demo.wav"
"$build/tools/render/velmora-render" --write-demo "$demo_dry" >/dev/null
"$build/tools/render/velmora-render" "$demo_dry" "$demo" --tail 4 \
    --set band1.decay=1800 --set band2.decay=2500 --set band3.decay=1200 --set band2.dryWet=0.45

cat <<DONE

Velmora is built and installed for $(id -un):
  VST3        $vst3
  LV2         $lv2
  Standalone  $artefacts/Standalone/Velmora
  renderer    $build/tools/render/velmora-render   (--help for options)
  demo        $demo   (dry input: $demo_dry)
DONE

if [ "$(id -u)" -eq 0 ]; then
    cat <<ROOT

These plug-ins are root's: hosts run by another user do not look in $HOME. For a desktop user,
run this script as that user (after 'sudo scripts/setup.sh' once, it needs no root), or install
for everyone with the Debian package (README, Installing).
ROOT
fi

if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "install ok installed"; then
    cat <<TWICE

The velmora package is installed too, so hosts find two copies and this one hides the package's.
Keep one: 'scripts/install.sh --uninstall' removes this copy, 'apt remove velmora' the package.
TWICE
fi
