#!/usr/bin/env bash
# velmora-render from the outside: a good render, and bad input refused with one line of
# error, a non-zero exit and no output file; batches against single renders, a batch that goes
# on past a bad file, and batches refused before anything is written.
set -u
render="$1"
work=$(mktemp -d)
# User presets of its own, and nothing else of the real home folder either.
export VELMORA_PRESETS_DIR="$work/user-presets"
export HOME="$work/home"
mkdir -p "$HOME"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# expect_refusal NAME STATUS PATTERN ARGS...: exits with STATUS (1: a run that failed, 2: a wrong
# command line), says PATTERN on one line of stderr, writes no out.*.
expect_refusal() {
    local name="$1" status="$2" pattern="$3"; shift 3
    rm -f "$work"/out*
    "$render" "$@" >"$work/stdout" 2>"$work/stderr"
    local actual=$?
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, expected $status"
    grep -q -- "$pattern" "$work/stderr" || fail "$name: stderr was '$(cat "$work/stderr")', expected '$pattern'"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$name: error is not one line"
    ! compgen -G "$work/out*" >/dev/null || fail "$name: an output file was written"
}

"$render" --write-demo "$work/dry.wav" >/dev/null || fail "--write-demo failed"
for help in --help -h; do
    "$render" "$work/dry.wav" $help --bogus >"$work/stdout" 2>"$work/stderr" || fail "$help: exit status $?"
    grep -q "band<b>.reverbType" "$work/stdout" || fail "$help does not list the parameters on stdout"
    [ ! -s "$work/stderr" ] || fail "$help wrote to stderr: $(cat "$work/stderr")"
done

if "$render" "$work/dry.wav" "$work/out.wav" --block 300 --tail 1 \
        --set band2.decay=1500 --set crossoverFreq1=250 --set band0.reverbType=2 --set band1.enabled=0 \
        --set masterOutputGainDb=-6 >/dev/null 2>"$work/stderr"; then
    [ -s "$work/out.wav" ] || fail "the render wrote no file"
    [ ! -s "$work/stderr" ] || fail "a good render said something on stderr: $(cat "$work/stderr")"
    # The float WAV has the format chunk sox and other readers expect.
    sox --i "$work/out.wav" >"$work/soxi" 2>"$work/sox-stderr" || fail "sox cannot read the render: $(cat "$work/sox-stderr")"
    [ ! -s "$work/sox-stderr" ] || fail "sox warns of the render: $(cat "$work/sox-stderr")"
    grep -q "32-bit Floating Point PCM" "$work/soxi" || fail "sox does not see a 32-bit float WAV: $(cat "$work/soxi")"
else
    fail "a good render failed: $(cat "$work/stderr")"
fi

printf 'not audio at all' >"$work/text.wav"
head -c 1000 "$work/dry.wav" >"$work/cut.wav"

# The editor painted while the input plays: a 1200 x 880 PNG.
"$render" "$work/dry.wav" "$work/out.wav" --tail 0 --snapshot "$work/editor.png" >/dev/null 2>"$work/stderr" \
    || fail "--snapshot failed: $(cat "$work/stderr")"
[ "$(od -An -tx1 -j16 -N8 "$work/editor.png" 2>/dev/null | tr -d ' \n')" = "000004b000000370" ] \
    || fail "--snapshot did not write a 1200 x 880 PNG"

# Every preset loads and renders; a state saved after a preset brings the same preset back.
"$render" --list-presets >"$work/presets" || fail "--list-presets failed"
[ "$(wc -l <"$work/presets")" -ge 33 ] || fail "--list-presets lists $(wc -l <"$work/presets") presets"
"$render" --write-demo "$work/short.wav" >/dev/null
while IFS= read -r preset; do
    rm -f "$work/out.wav"
    "$render" "$work/short.wav" "$work/out.wav" --preset "$preset" --tail 0.5 >/dev/null 2>"$work/stderr" \
        || fail "preset '$preset' did not render: $(cat "$work/stderr")"
    [ -s "$work/out.wav" ] || fail "preset '$preset' wrote nothing"
done <"$work/presets"

# A user preset is listed under User/, and only by --list-presets.
presets_dir="$VELMORA_PRESETS_DIR"
mkdir -p "$presets_dir"
cp "$(dirname "$0")/../../resources/presets/Vocals#Lead - Clear Plate.xml" "$presets_dir/Mine.xml"
"$render" --list-presets >"$work/all-presets"
"$render" --list-factory-presets >"$work/factory-presets" || fail "--list-factory-presets failed"
grep -qx "User/Mine" "$work/all-presets" || fail "--list-presets does not list the user preset"
[ "$(grep -v '^User/' "$work/all-presets")" = "$(cat "$work/factory-presets")" ] \
    || fail "--list-factory-presets is not --list-presets without the user's: '$(cat "$work/factory-presets")'"
rm -r "$presets_dir"

"$render" --preset "Lead - Clear Plate" --set band2.decay=2000 --save-state "$work/state.bin" >/dev/null || fail "--save-state failed"
"$render" --state "$work/state.bin" --save-state "$work/again.bin" >/dev/null || fail "--state failed"
cmp -s "$work/state.bin" "$work/again.bin" || fail "a state did not survive --state then --save-state"

# 12-bit samples in 16-bit containers: a size the framework's reader would leave unread.
python3 - "$work/twelve.wav" <<'PY'
import struct, sys
data = struct.pack("<200h", *([0x1230] * 200))
fmt = struct.pack("<HHIIHH", 1, 1, 48000, 96000, 2, 12)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY

expect_refusal "missing input"       1 "no such file"          "$work/missing.wav" "$work/out.wav"
expect_refusal "12-bit input"        1 "its samples are 12-bit; velmora-render reads 8, 16, 24 and 32-bit WAV files" \
    "$work/twelve.wav" "$work/out.wav"
expect_refusal "unreadable input"    1 "not a WAV, AIFF or FLAC" "$work/text.wav" "$work/out.wav"
expect_refusal "state not a state"   1 "not a saved plug-in state" "$work/dry.wav" "$work/out.wav" --state "$work/text.wav"
expect_refusal "state missing"       1 "cannot read the state file" "$work/dry.wav" "$work/out.wav" --state "$work/nothing.bin"
expect_refusal "input cut short"     1 "cannot read $work/cut.wav: the file is cut short" "$work/cut.wav" "$work/out.wav"
expect_refusal "output folder missing" 1 "cannot write $work/out/dir/x.wav: no such folder" "$work/dry.wav" "$work/out/dir/x.wav" --tail 0
expect_refusal "unknown parameter"   2 "unknown parameter ID 'band9.decay'" "$work/dry.wav" "$work/out.wav" --set band9.decay=100
expect_refusal "value out of range"  2 "outside its range 50 to 10000" "$work/dry.wav" "$work/out.wav" --set band2.decay=20000
expect_refusal "not a number"        2 "must be a number (got 'big')" "$work/dry.wav" "$work/out.wav" --set band2.size=big
expect_refusal "a hex number"        2 "must be a number (got '0x10')" "$work/dry.wav" "$work/out.wav" --set band0.decay=0x10
expect_refusal "switch not 0 or 1"   2 "0 or 1"                "$work/dry.wav" "$work/out.wav" --set band0.solo=0.5
expect_refusal "type out of range"   2 "takes 0 to 8"          "$work/dry.wav" "$work/out.wav" --set band0.reverbType=9
expect_refusal "block size zero"     2 "1 to 65536"            "$work/dry.wav" "$work/out.wav" --block 0
expect_refusal "block size too big"  2 "1 to 65536"            "$work/dry.wav" "$work/out.wav" --block 65537
expect_refusal "tail not a number"   2 "--tail must be a number of seconds" "$work/dry.wav" "$work/out.wav" --tail inf
expect_refusal "unknown option"      2 "unknown option --wet"  "$work/dry.wav" "$work/out.wav" --wet 1
expect_refusal "option given twice"  2 "--tail is given twice" "$work/dry.wav" "$work/out.wav" --tail 1 --tail 2
expect_refusal "empty value"         2 "--preset needs a value, not an empty one" "$work/dry.wav" "$work/out.wav" --preset ""
expect_refusal "missing output"      2 "usage"                 "$work/dry.wav"
expect_refusal "nothing at all"      2 "usage"
expect_refusal "a word too many"     2 "unexpected argument 'extra.wav'" "$work/dry.wav" "$work/out.wav" extra.wav
expect_refusal "unknown preset"      2 "nearest: 'Vocals/Lead - Clear Plate'" "$work/dry.wav" "$work/out.wav" --preset "Clear Plat"
expect_refusal "output not a format" 2 "the name must end in .wav" "$work/dry.wav" "$work/out.mp3"
expect_refusal "snapshot not a PNG"  2 "--snapshot paints a PNG: the name must end in .png (got '$work/out.jpg')" \
    "$work/dry.wav" "$work/out.wav" --snapshot "$work/out.jpg"
expect_refusal "snapshot of nothing" 2 "--snapshot goes with a render" --save-state "$work/out.bin" --snapshot "$work/out.png"
expect_refusal "listing and more"    2 "--list-presets takes nothing else (got '$work/dry.wav')" --list-presets "$work/dry.wav"
expect_refusal "demo and more"       2 "--write-demo FILE takes nothing else (got '--tail')" --write-demo "$work/out.wav" --tail 1

# An output that is its input, by any name or link, is refused before anything renders, and the
# input is left as it was.
cp "$work/dry.wav" "$work/same.wav"
ln -s same.wav "$work/symlink.wav"
ln "$work/same.wav" "$work/hardlink.wav"
mkdir -p "$work/sub"
before=$(cksum <"$work/same.wav")
for output in "$work/same.wav" "$work/sub/../same.wav" "$work/./same.wav" "$work/symlink.wav" "$work/hardlink.wav"; do
    expect_refusal "output $output is the input" 1 "the output .* would overwrite the input $work/same.wav" "$work/same.wav" "$output"
done
cd "$work" || exit 1
expect_refusal "output ./same.wav is the input" 1 "would overwrite the input $work/same.wav" same.wav ./same.wav
cd - >/dev/null || exit 1
expect_refusal "saved state over the input" 1 "the saved state $work/same.wav would overwrite the input" \
    "$work/same.wav" "$work/out.wav" --save-state "$work/same.wav"
[ "$(cksum <"$work/same.wav")" = "$before" ] || fail "a refused render changed its input"

# A state saved over the one it started from is an update.
cp "$work/state.bin" "$work/update.bin"
"$render" --state "$work/update.bin" --set band0.decay=900 --save-state "$work/update.bin" >/dev/null 2>"$work/stderr" \
    || fail "a state saved over its own --state was refused: $(cat "$work/stderr")"

# mono_wav FILE RATE FRAMES: a mono 16-bit WAV of noise, written without the renderer's help.
mono_wav() {
    local file="$1" rate="$2" frames="$3"
    le32() { printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
    {
        printf 'RIFF'; printf "$(le32 $((36 + 2 * frames)))"; printf 'WAVEfmt '
        printf "$(le32 16)"; printf '\x01\x00\x01\x00'; printf "$(le32 "$rate")"; printf "$(le32 $((2 * rate)))"
        printf '\x02\x00\x10\x00'; printf 'data'; printf "$(le32 $((2 * frames)))"
        head -c $((2 * frames)) /dev/urandom
    } >"$file"
}

# Batch: every input through the same settings, each exactly as a single render makes it.
batch_settings=(--tail 0.5 --block 300 --set band1.decay=2500 --set band2.reverbType=Plate --set crossoverFreq2=1800)
mkdir -p "$work/in/sub"
cp "$work/short.wav" "$work/in/drums.wav"
"$render" "$work/short.wav" "$work/in/sub/wet.wav" --tail 0.2 --set band0.reverbType=4 >/dev/null
mono_wav "$work/in/mono44k.wav" 44100 20000
batch_inputs=("$work/in/drums.wav" "$work/in/sub/wet.wav" "$work/in/mono44k.wav")

if "$render" --out-dir "$work/batch" --jobs 3 "${batch_settings[@]}" "${batch_inputs[@]}" >/dev/null 2>"$work/stderr"; then
    for input in "${batch_inputs[@]}"; do
        name=$(basename "$input")
        "$render" "$input" "$work/single-$name" "${batch_settings[@]}" >/dev/null 2>&1 || fail "single render of $name failed"
        cmp -s "$work/single-$name" "$work/batch/$name" || fail "batch render of $name differs from its single render"
    done
else
    fail "a good batch failed: $(cat "$work/stderr")"
fi

# A file that cannot be rendered is reported on its own line; the others are still written.
rm -rf "$work/batch"
if "$render" --out-dir "$work/batch" --jobs 2 --tail 0.2 "$work/in/drums.wav" "$work/text.wav" "$work/missing.wav" \
        "$work/cut.wav" "$work/in/mono44k.wav" >/dev/null 2>"$work/stderr"; then
    fail "a batch with failing files exited 0"
fi
grep -qx "velmora-render: cannot read $work/text.wav: not a WAV, AIFF or FLAC file" "$work/stderr" \
    || fail "no line for the file that is not audio: '$(cat "$work/stderr")'"
grep -qx "velmora-render: cannot read $work/missing.wav: no such file" "$work/stderr" \
    || fail "no line for the missing file: '$(cat "$work/stderr")'"
grep -qx "velmora-render: cannot read $work/cut.wav: the file is cut short: .*" "$work/stderr" \
    || fail "no line for the file cut short: '$(cat "$work/stderr")'"
grep -q "3 of 5 files failed" "$work/stderr" || fail "no count of the failed files: '$(cat "$work/stderr")'"
[ -s "$work/batch/drums.wav" ] && [ -s "$work/batch/mono44k.wav" ] || fail "the good files of a failing batch were not written"
[ ! -e "$work/batch/text.wav" ] || fail "a failed file left an output"

# expect_batch_refusal NAME STATUS PATTERN ARGS...: refused on one line with STATUS before anything
# is written.
expect_batch_refusal() {
    local name="$1" status="$2" pattern="$3"; shift 3
    local before actual
    before=$(find "$work" -newer "$work/short.wav" -type f | sort)
    "$render" "$@" >/dev/null 2>"$work/stderr"
    actual=$?
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, expected $status"
    grep -q -- "$pattern" "$work/stderr" || fail "$name: stderr was '$(cat "$work/stderr")', expected '$pattern'"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$name: error is not one line"
    [ "$(find "$work" -newer "$work/short.wav" -type f ! -path "$work/stderr" | sort)" = "$(grep -v "^$work/stderr$" <<<"$before")" ] \
        || fail "$name: files were written"
}

cp "$work/in/drums.wav" "$work/in/sub/drums.wav"
mkdir -p "$work/linked"
ln "$work/in/mono44k.wav" "$work/linked/mono44k.wav"
expect_batch_refusal "two inputs, one output" 1 "would both be written to $work/refused/drums.wav" \
    --out-dir "$work/refused" "$work/in/drums.wav" "$work/in/mono44k.wav" "$work/in/sub/drums.wav"
expect_batch_refusal "output over its input" 1 "would overwrite the input $work/in/mono44k.wav" \
    --out-dir "$work/in/sub/.." "$work/in/mono44k.wav" "$work/in/drums.wav"
expect_batch_refusal "output a hard link to its input" 1 "the output $work/linked/mono44k.wav would overwrite the input $work/in/mono44k.wav" \
    --out-dir "$work/linked" "$work/in/drums.wav" "$work/in/mono44k.wav"
[ ! -e "$work/refused" ] || fail "a refused batch made its output folder"
mkdir -p "$work/kept"
cp "$work/state.bin" "$work/kept/drums.wav"
expect_batch_refusal "output over its state file" 1 "the output $work/kept/drums.wav would overwrite the state file $work/kept/drums.wav" \
    --out-dir "$work/kept" --state "$work/kept/drums.wav" "$work/in/drums.wav"
cmp -s "$work/state.bin" "$work/kept/drums.wav" || fail "a refused batch changed its state file"
expect_batch_refusal "bad setting"  2 "unknown parameter ID 'band9.decay'" --out-dir "$work/refused" "$work/in/drums.wav" --set band9.decay=1
expect_batch_refusal "jobs zero"    2 "1 to 1024"          --out-dir "$work/refused" --jobs 0 "$work/in/drums.wav"
expect_batch_refusal "no inputs"    2 "usage"              --out-dir "$work/refused"
expect_batch_refusal "jobs alone"   2 "goes with --out-dir" --jobs 2 "$work/in/drums.wav" "$work/out.wav"

# Crossovers the audio path cannot take as they are: one line names them and the splits the sound
# uses at the input's rate, and the render goes on (crossovers in order say nothing: the good render
# above). A batch says it once for each rate among its inputs.
mono_wav "$work/in/mono8k.wav" 8000 4000
mono_wav "$work/in/other8k.wav" 8000 3000
crossover_note() {
    local name="$1" expected="$2"; shift 2
    "$render" "$@" >/dev/null 2>"$work/stderr" || fail "$name: the render failed: $(cat "$work/stderr")"
    [ "$(cat "$work/stderr")" = "$expected" ] || fail "$name: stderr was '$(cat "$work/stderr")', expected '$expected'"
}
rule="(each split at least 5 % above the one below, from 20 Hz to 0.49 x the rate); the parameters keep the values given"
reversed="velmora-render: the crossovers 5000, 1000 and 300 Hz are out of order: at 48000 Hz the sound splits at 5000, 5250 and 5512.5 Hz $rule"
at8k="velmora-render: the crossovers 200, 1000 and 5000 Hz are above 3920 Hz: at 8000 Hz the sound splits at 200, 1000 and 3920 Hz $rule"
crossover_note "crossovers reversed" "$reversed" "$work/short.wav" "$work/out.wav" --tail 0 \
    --set crossoverFreq1=5000 --set crossoverFreq2=1000 --set crossoverFreq3=300
crossover_note "crossovers above the rate's limit" "$at8k" "$work/in/mono8k.wav" "$work/out.wav" --tail 0
crossover_note "crossovers close together" \
    "velmora-render: the crossovers 200, 205 and 5000 Hz are closer together than the crossover takes them: at 48000 Hz the sound splits at 200, 210 and 5000 Hz $rule" \
    "$work/short.wav" "$work/out.wav" --tail 0 --set crossoverFreq2=205
rm -rf "$work/batch"
crossover_note "crossovers in a batch" "$at8k" --out-dir "$work/batch" --tail 0 "$work/in/mono8k.wav" "$work/in/mono44k.wav" "$work/in/other8k.wav"

if [ "$failures" -eq 0 ]; then echo "render command line: all checks passed"; fi
exit $((failures > 0))
