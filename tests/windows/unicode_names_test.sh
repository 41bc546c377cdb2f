#!/usr/bin/env bash
# The Windows tools take file names in any script: velmora-render writes the demo under a name with
# letters outside every ANSI code page, renders it into another, and saves a state beside them;
# velmora-measure refuses such a name as the word it is. Run under Wine, the names arrive on disk
# as UTF-8 exactly as given.
#   unicode_names_test.sh WINE_RUN velmora-render.exe velmora-measure.exe
set -u
run=$1 render=$2 measure=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8   # Wine keeps Unix names as UTF-8 in this locale
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

dry="$work/Hall – été 夜 Ω.wav"
wet="$work/Ünïcödé wet – 残響.wav"
state="$work/état – 状態.bin"

"$run" "$render" --write-demo "$dry" >"$work/out" 2>&1 || fail "--write-demo to a Unicode name failed: $(cat "$work/out")"
[ -s "$dry" ] || fail "no file named '$(basename "$dry")': $(ls "$work")"

"$run" "$render" "$dry" "$wet" --tail 0.5 --save-state "$state" >"$work/out" 2>&1 \
    || fail "rendering between Unicode names failed: $(cat "$work/out")"
[ -s "$wet" ] || fail "no file named '$(basename "$wet")': $(ls "$work")"
[ -s "$state" ] || fail "no state named '$(basename "$state")'"
grep -qF "$(basename "$wet")" "$work/out" || fail "the renderer does not name its output as given: $(cat "$work/out")"

# A refusal names the word as typed.
"$run" "$measure" "Ω-ëxtra" >"$work/out" 2>&1
grep -qF "Ω-ëxtra" "$work/out" || fail "velmora-measure does not name the word as typed: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "the Windows tools take Unicode file names"
exit "$failures"
