#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang address-sanitizer build (with undefined behaviour),
# replays the inputs kept in tests/fuzz/regressions, then fuzzes each target: stored-state blobs,
# preset files and text typed into the value-entry field. A new failing input is left in
# build-asan/crashes; keep it under tests/fuzz/regressions once it is mended. The same build runs
# the unit tests under the sanitizers (scripts/sanitize.sh).
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   explore for a time, from a fresh random seed (default 60)
#   scripts/fuzz.sh --fixed                a fixed seed and number of runs: the same inputs on every
#                                          machine, so the test command's result cannot vary
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}"

case "${1-60}" in
    -h|--help)
        echo "usage: scripts/fuzz.sh [SECONDS_PER_TARGET | --fixed]"
        echo "Fuzzes the stored-state, preset and typed-value targets for SECONDS each (default 60) from a fresh"
        echo "seed, or (--fixed) a fixed number of inputs from a fixed seed, after replaying the kept regressions."
        exit 0 ;;
    --fixed) ;;
    -*) echo "fuzz.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    ""|*[!0-9]*|0*) echo "fuzz.sh: SECONDS must be a whole number above 0 (got '$1')" >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
    echo "fuzz.sh: unexpected argument '$2' (see --help)" >&2
    exit 2
fi

if [ "${1:-}" = "--fixed" ]; then
    budget() { case "$1" in valuetext) echo "-seed=1 -runs=150000" ;; *) echo "-seed=1 -runs=15000" ;; esac; }
else
    seconds="${1:-60}"
    budget() { echo "-max_total_time=$seconds"; }
fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVELMORA_SANITIZE=address >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora-fuzz-state velmora-fuzz-preset velmora-fuzz-valuetext

failed=0
for target in state preset valuetext; do
    corpus="$build/corpus/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    seeds="$root/tests/fuzz/corpus/$target"
    regressions=("$root/tests/fuzz/regressions/$target"/*)

    # Every input that ever broke a target is replayed first.
    if [ -e "${regressions[0]}" ] && ! "$build/tests/fuzz/velmora-fuzz-$target" "${regressions[@]}" >"$build/replay-$target.log" 2>&1; then
        failed=1
        echo "fuzz $target: a kept regression input fails again"
        tail -40 "$build/replay-$target.log"
        continue
    fi

    echo "fuzzing $target ($(budget "$target"))"
    # shellcheck disable=SC2046
    if ! "$build/tests/fuzz/velmora-fuzz-$target" $(budget "$target") -timeout=10 -rss_limit_mb=4096 \
            -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" "$seeds" >"$build/fuzz-$target.log" 2>&1; then
        failed=1
        echo "fuzz $target: FAILED, input kept in $crashes"
        tail -40 "$build/fuzz-$target.log"
    else
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$target.log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz $target: no failure in $runs inputs"
    fi
done

exit "$failed"
