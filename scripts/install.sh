#!/usr/bin/env bash
# The main job on a fresh Debian machine: installs the build dependencies, builds VST3, LV2 and
# Standalone, installs the plug-ins for the current user and renders a demo through Velmora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"
artefacts="$build/Velmora_artefacts/Release"

"$root/scripts/setup.sh"
# Only what is installed and what renders the demo: the tests and the benchmark are the test
# command's business.
"$root/scripts/build.sh" Velmora_VST3 Velmora_LV2 Velmora_Standalone velmora-render

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Velmora.vst3" "$HOME/.lv2/Velmora.lv2"
cp -r "$artefacts/VST3/Velmora.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Velmora.lv2" "$HOME/.lv2/"

demo_dry="$(dirname "$root")/velmora-demo-dry.wav"
demo="$(dirname "$root")/velmora-demo.wav"
"$build/tools/render/velmora-render" --write-demo "$demo_dry" >/dev/null
"$build/tools/render/velmora-render" "$demo_dry" "$demo" --tail 4 \
    --set band1.decay=1800 --set band2.decay=2500 --set band3.decay=1200 --set band2.dryWet=0.45

cat <<DONE

Velmora is built and installed:
  VST3        $HOME/.vst3/Velmora.vst3
  LV2         $HOME/.lv2/Velmora.lv2
  Standalone  $artefacts/Standalone/Velmora
  renderer    $build/tools/render/velmora-render   (--help for options)
  demo        $demo   (dry input: $demo_dry)
DONE
