#!/usr/bin/env bash
# The command lines of velmora-dsp-render, velmora-measure, velmora-skin and velmora-bench (the
# renderer has render_cli_test.sh): --help and -h print the usage on stdout with exit status 0; an
# unknown word or option, a missing or malformed value, is named on one line with exit status 2;
# a folder or file that is missing fails with 1. Nothing is written for a refused command line.
#   tool_cli_test.sh NAME=PATH...   NAME: dsp-render, measure, skin or bench (any may be left out)
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
declare -A tools=()
for pair in "$@"; do tools[${pair%%=*}]=${pair#*=}; done

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# check TOOL STATUS PATTERN ARGS...: TOOL run in a folder of its own exits with STATUS; with 0 the
# PATTERN is on stdout and stderr is empty, otherwise the PATTERN is stderr's one line and nothing
# is written.
check() {
    local tool="$1" status="$2" pattern="$3"; shift 3
    [ -n "${tools[$tool]:-}" ] || return 0
    rm -rf "$work/run" && mkdir "$work/run"
    (cd "$work/run" && "${tools[$tool]}" "$@" >"$work/stdout" 2>"$work/stderr")
    local actual=$? name="$tool $*"
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, expected $status; stderr: $(head -3 "$work/stderr")"
    if [ "$status" -eq 0 ]; then
        [ -z "$pattern" ] || grep -q -- "$pattern" "$work/stdout" || fail "$name: stdout does not say '$pattern': $(head -3 "$work/stdout")"
        [ ! -s "$work/stderr" ] || fail "$name: wrote to stderr: $(head -3 "$work/stderr")"
    else
        grep -q -- "$pattern" "$work/stderr" || fail "$name: stderr was '$(cat "$work/stderr")', expected '$pattern'"
        [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$name: the error is not one line: $(cat "$work/stderr")"
        [ -z "$(ls -A "$work/run")" ] || fail "$name: wrote $(ls -A "$work/run")"
    fi
}

mkdir -p "$work/recorded"
printf '\0\0\0\0' >"$work/recorded/x.f32"
printf 'a file' >"$work/file"

for help in --help -h; do
    check dsp-render 0 "usage: velmora-dsp-render render PRESET_DIR OUT_DIR" compare "$work/recorded" $help
    check measure    0 "usage: velmora-measure"  --rate 8000 $help
    check skin       0 "usage: velmora-skin"     --preview plate.png $help
done
check bench 0 "benchmark_filter" --help

check dsp-render 2 "unknown command 'bogus': render or compare"         bogus
check dsp-render 2 "render or compare?"                                 # nothing at all
check dsp-render 2 "unknown option --bogus"                             compare "$work/recorded" "$work/recorded" --bogus
check dsp-render 2 "unexpected argument 'more' (usage: velmora-dsp-render render PRESET_DIR OUT_DIR)" render a b more
check dsp-render 2 "usage: velmora-dsp-render compare RECORDED_DIR RENDERED_DIR"  compare "$work/recorded"
check dsp-render 2 "TOLERANCE is a number of 0 or more (got '0x1')"     compare "$work/recorded" "$work/recorded" 0x1
check dsp-render 2 "TOLERANCE is a number of 0 or more (got '-1')"      compare "$work/recorded" "$work/recorded" -1
check dsp-render 1 "no such folder $work/missing"                       compare "$work/recorded" "$work/missing"
check dsp-render 1 "no such folder $work/missing"                       compare "$work/missing" "$work/recorded"
check dsp-render 1 "$work/file is not a folder"                         compare "$work/recorded" "$work/file"
check dsp-render 1 "no such folder $work/missing"                       render "$work/missing" out
check dsp-render 0 "1 renders, 1 identical"                             compare "$work/recorded" "$work/recorded"

check measure 2 "unknown option --bogus (see --help)"                   --bogus
check measure 2 "unexpected argument Room (see --help)"                 Room
check measure 2 "--rate needs a value"                                  --rate
check measure 2 "--rate is given twice"                                 --rate 48000 --rate 44100
check measure 2 "--rate takes a sample rate from 8000 to 192000 Hz (got '0x2000')" --rate 0x2000
check measure 2 "--size takes a value from 0 to 1 (got 'nan')"          --size nan
check measure 2 "unknown engine type 'Cathedral'"                       --types Cathedral
check measure 2 "--decays are in seconds, from 0.05 to 10 (got '500'; 500 ms is 0.5 seconds)" --decays 500
check measure 2 "--band 5000 Hz is at or above the Nyquist frequency, 4000 Hz at the rate of 8000 Hz" --rate 8000 --band 5000
check measure 0 "RT60 in seconds"                                       --types Room --decays 0.05,10 --rate 8000

check skin 2 "unknown option --bogus (see --help)"                      --bogus
check skin 2 "unexpected argument plate.png"                            plate.png
check skin 2 "one of --skin/--context, --preview or --icons"            # nothing to draw
check skin 2 "one of --skin/--context, --preview or --icons"            --preview plate.png --icons icons --sizes 16
check skin 2 "--preview is given twice"                                 --preview a.png --preview b.png
check skin 2 "--fonts needs a value"                                    --preview plate.png --fonts ""
check skin 2 "--icons needs --sizes"                                    --icons icons
check skin 2 "--sizes goes with --icons"                                --preview plate.png --sizes 16
check skin 2 "--area goes with --preview"                               --skin skin --area 0,0,10,10
check skin 2 "--fonts goes with --skin, --context or --preview"         --icons icons --sizes 16 --fonts .
check skin 2 "--sizes takes sizes in pixels from 16 to 1024, separated by commas (got '16,8')" --icons icons --sizes 16,8
check skin 2 "--area takes X,Y,W,H in design units, W and H above 0 (got '0,0,10')" --preview plate.png --area 0,0,10
check skin 2 "--scale takes a number above 0 and up to 8 (got '0x1')"   --preview plate.png --scale 0x1
check skin 2 "--preview paints a PNG: the name must end in .png (got 'plate.jpg')" --preview plate.jpg
check skin 1 "the Space Grotesk faces"                                  --preview plate.png --fonts "$work/missing"
check skin 0 ""                                                         --icons icons --sizes 16
[ -z "${tools[skin]:-}" ] || [ -s "$work/run/icons/velmora-16.png" ] || fail "velmora-skin --icons wrote no icon"

check bench 2 "unrecognized command-line flag: --bogus"                 --bogus

if [ "$failures" -eq 0 ]; then echo "tool command lines: all checks passed"; fi
exit $((failures > 0))
