#!/usr/bin/env bash
# The LV2 bundle's presets as lilv reads them (lv2info, as hosts built on lilv list them): the
# factory presets and nothing else, each labelled as the editor names it, "Category / Name" from
# the bank's file "Category#Name.xml"; no preset without a label (JUCE's program preset had one).
#   lv2_presets_test.sh LV2_BUNDLE LV2_URI FACTORY_PRESET_DIR
set -euo pipefail
bundle=$1 uri=$2 presets=$3

fail() { echo "FAILED: $*"; exit 1; }

command -v lv2info >/dev/null || fail "lv2info is not installed (Debian's lilv-utils; scripts/setup.sh installs it)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Only the folder that holds the bundle under test: an installed copy elsewhere must not answer.
LV2_PATH=$(cd "$(dirname "$bundle")" && pwd) lv2info "$uri" >"$scratch/info" 2>"$scratch/errors" \
    || { cat "$scratch/errors"; fail "lv2info cannot read $uri in $bundle"; }
if [ -s "$scratch/errors" ]; then
    cat "$scratch/errors"
    fail "lv2info complains about the bundle"
fi

# lv2info prints "Presets:" and then one label a line, indented, up to an empty line; a preset
# with an empty label leaves its line blank.
awk '/^\tPresets:/ { listing = 1; next }
     listing && /^$/ { exit }
     listing { sub(/^[[:space:]]+/, ""); print ($0 == "" ? "<empty label>" : $0) }' "$scratch/info" | sort >"$scratch/listed"

for file in "$presets"/*.xml; do
    base=$(basename "$file" .xml)
    printf '%s / %s\n' "${base%%#*}" "${base#*#}"
done | sort >"$scratch/expected"

[ "$(wc -l <"$scratch/expected")" -eq 32 ] || fail "$presets holds $(wc -l <"$scratch/expected") presets, not 32"
if ! diff -u "$scratch/expected" "$scratch/listed"; then
    fail "lv2info lists other presets than the factory bank (- missing, + extra)"
fi

echo "lv2info lists the $(wc -l <"$scratch/listed") factory presets by label"
