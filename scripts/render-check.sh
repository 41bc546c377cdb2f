#!/usr/bin/env bash
# Guards the sound: renders every engine, the default state, every factory preset and a few
# settings that reach pre-delay, width, solo and odd block splits, and compares them bit for bit.
# The machine's own user presets are left out, so saving one does not show as a change.
#
#   scripts/render-check.sh record DIR    render with the current build into DIR (keeps the input)
#   scripts/render-check.sh compare DIR [TOLERANCE]
#                                         render DIR's input again and compare with DIR's renders:
#                                         bit for bit, or within TOLERANCE of every sample (python3);
#                                         a render only the recording has is "missing" (fails), one
#                                         only this build makes is "new"
#
# VELMORA_RENDER names the renderer (default: build/tools/render/velmora-render).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
render="${VELMORA_RENDER:-$root/build/tools/render/velmora-render}"

usage="usage: scripts/render-check.sh record DIR | compare DIR [TOLERANCE]"
refuse() { echo "render-check: $1 ($usage)" >&2; exit 2; }

# The command line is checked before anything renders.
case "${1-}" in
    -h|--help)
        echo "$usage"
        echo "record renders every engine, the default state, the factory presets and a few edge settings into"
        echo "DIR; compare renders them again and compares them with DIR's, bit for bit or within TOLERANCE."
        exit 0 ;;
    record) [ $# -le 2 ] || refuse "unexpected argument '$3': record takes DIR only" ;;
    compare) [ $# -le 3 ] || refuse "unexpected argument '$4'" ;;
    "") refuse "record or compare?" ;;
    -*) refuse "unknown option '$1'" ;;
    *) refuse "unknown mode '$1'" ;;
esac
[ $# -ge 2 ] && [ -n "$2" ] || refuse "$1 needs DIR"
mode=$1
dir=$2
tolerance=${3-}

if [ $# -eq 3 ] && ! [[ $tolerance =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$ ]]; then
    echo "render-check: TOLERANCE must be a number of 0 or more, the largest difference allowed in any sample (got '$tolerance')" >&2
    exit 2
fi

if [ ! -x "$render" ]; then
    echo "render-check: no renderer at $render (build velmora-render, or name one in VELMORA_RENDER)" >&2
    exit 1
fi

# Prints the largest difference between two float WAV files' samples; fails if it is beyond the
# tolerance or the layouts differ.
within_tolerance() {
    python3 - "$1" "$2" "$3" <<'PY'
import array, struct, sys

# What every WAVE subformat GUID of the extensible form holds after its two-byte format tag.
SUBFORMAT_TAIL = bytes.fromhex("0000" "00001000800000aa00389b71")

def samples(path):
    data = open(path, "rb").read()
    at, fmt = 12, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[at + 8:at + 24])
            # The extensible form (0xFFFE) has the format tag in its subformat's first two bytes.
            if fmt[0] == 0xFFFE and size >= 40 and data[at + 34:at + 48] == SUBFORMAT_TAIL:
                fmt = (struct.unpack("<H", data[at + 32:at + 34])[0],) + fmt[1:]
        elif tag == b"data":
            if fmt is None or fmt[0] != 3 or fmt[5] != 32:
                sys.exit(f"{path}: not a 32-bit float WAV")
            values = array.array("f")
            values.frombytes(data[at + 8:at + 8 + size])
            return fmt[1], values
        at += 8 + size + (size & 1)
    sys.exit(f"{path}: no data")

(channels_a, a), (channels_b, b) = samples(sys.argv[1]), samples(sys.argv[2])
if channels_a != channels_b or len(a) != len(b):
    sys.exit("layouts differ")
largest = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
print(largest)
sys.exit(0 if largest <= float(sys.argv[3]) else 1)
PY
}

case "$mode" in
    record)
        mkdir -p "$dir"
        # The input is kept with the renders, so a later change to the demo phrase does not
        # show as a change of sound.
        "$render" --write-demo "$dir/input.wav" >/dev/null
        out="$dir" ;;
    compare)
        [ -f "$dir/input.wav" ] || { echo "render-check: $dir has no recording" >&2; exit 1; }
        out=$(mktemp -d)
        trap 'rm -rf "$out"' EXIT ;;
esac

input="$dir/input.wav"
cases=()   # name|options

cases+=("default|")
for type in 0 1 2 3 4 5 6 7 8; do
    all=""
    moved=""
    for band in 0 1 2 3; do
        all+=" --set band$band.reverbType=$type"
    done
    cases+=("engine$type|$all")
    for band in 0 1 2 3; do
        moved+=" --set band$band.preDelayMs=$((band * 17 + 3)) --set band$band.size=0.8$band"
        moved+=" --set band$band.decay=$((band * 900 + 700)) --set band$band.damping=0.2$band"
        moved+=" --set band$band.width=0.4$band --set band$band.dryWet=0.6$band"
    done
    cases+=("engine$type-moved|$all$moved --block 37")
done
# Every band on its own engine, with the crossovers moved, in odd blocks.
cases+=("mixed|--set band0.reverbType=2 --set band1.reverbType=4 --set band2.reverbType=6 \
--set band3.reverbType=8 --set crossoverFreq1=180 --set crossoverFreq2=1500 --set crossoverFreq3=7000 \
--set band1.solo=1 --set band2.solo=1 --set band3.enabled=0 --block 1")

# The presets Velmora ships; a renderer from before --list-factory-presets lists them all, and
# the user's own are the ones under User/.
factory_presets() {
    "$render" --list-factory-presets 2>/dev/null || "$render" --list-presets | grep -v '^User/'
}

while IFS= read -r preset; do
    [ -n "$preset" ] || continue
    cases+=("preset-${preset//[^A-Za-z0-9]/_}|--preset@$preset")
done < <(factory_presets)

failed=0
new=0
identical=0
largest=0
declare -A rendered=()
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    opts=${entry#*|}
    rendered[$name]=1
    if [[ $opts == --preset@* ]]; then
        args=(--preset "${opts#--preset@}")
    else
        # shellcheck disable=SC2206
        args=($opts)
    fi
    "$render" "$input" "$out/$name.wav" --tail 3 "${args[@]}" >/dev/null

    if [ "$mode" = compare ] && [ ! -f "$dir/$name.wav" ]; then
        echo "render-check: $name new (not in the recording)"
        new=$((new + 1))
    elif [ "$mode" = compare ] && ! cmp -s "$dir/$name.wav" "$out/$name.wav"; then
        if [ -z "$tolerance" ]; then
            echo "render-check: $name differs"
            failed=1
        elif difference=$(within_tolerance "$dir/$name.wav" "$out/$name.wav" "$tolerance" 2>&1); then
            echo "render-check: $name within tolerance (largest difference $difference)"
            largest=$(python3 -c 'import sys; print(max(float(a) for a in sys.argv[1:]))' "$largest" "$difference")
        else
            echo "render-check: $name differs: ${difference:-cannot be compared}"
            failed=1
        fi
    elif [ "$mode" = compare ]; then
        identical=$((identical + 1))
    fi
done

if [ "$mode" = compare ]; then
    for recorded in "$dir"/*.wav; do
        name=$(basename "$recorded" .wav)
        [ "$name" != input ] && [ -z "${rendered[$name]:-}" ] || continue
        if [[ $name == preset-User_* ]]; then
            # Recorded by an older render-check, which rendered the user presets too.
            echo "render-check: $name not checked (a user preset)"
        else
            echo "render-check: $name missing (recorded, not rendered by this build)"
            failed=1
        fi
    done

    if [ $failed -eq 0 ]; then
        summary="render-check: $((${#cases[@]} - new)) renders ${tolerance:+within $tolerance or }identical"
        [ -z "$tolerance" ] || summary+=" ($identical identical; the largest difference $largest)"
        [ $new -eq 0 ] || summary+=", $new new"
        echo "$summary"
    fi
    exit $failed
fi
echo "render-check: recorded ${#cases[@]} renders in $dir"
