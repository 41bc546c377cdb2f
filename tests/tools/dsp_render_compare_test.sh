#!/usr/bin/env bash
# velmora-dsp-render's comparison, which decides whether a portable build sounds as the main one:
# each pair of renders below must pass or fail as the table says, and one failing render fails the
# whole comparison.
set -u
tool="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# floats FILE VALUE...: the values as 32-bit floats ("nan" allowed).
floats() {
    python3 -c 'import struct, sys; open(sys.argv[1], "wb").write(struct.pack(f"<{len(sys.argv) - 2}f", *map(float, sys.argv[2:])))' "$@"
}

# case NAME TOLERANCE EXPECTED RECORDED RENDERED: one render on each side ("-" for none).
case_() {
    local name="$1" tolerance="$2" expected="$3" recorded="$4" rendered="$5"
    rm -rf "$work/a" "$work/b" && mkdir "$work/a" "$work/b"
    # shellcheck disable=SC2086
    floats "$work/a/x.f32" $recorded
    # shellcheck disable=SC2086
    [ "$rendered" = - ] || floats "$work/b/x.f32" $rendered
    if "$tool" compare "$work/a" "$work/b" "$tolerance" >"$work/out" 2>&1; then actual=pass; else actual=fail; fi
    if [ "$actual" != "$expected" ]; then
        echo "FAILED: $name: $actual, expected $expected: $(cat "$work/out")"
        failures=$((failures + 1))
    fi
}

case_ "identical"                   0     pass "0.5 -0.25 nan" "0.5 -0.25 nan"
case_ "one ulp at no tolerance"     0     fail "0.5 0.25"      "0.5 0.25000003"
case_ "within the tolerance"        1e-6  pass "0.5 0.25"      "0.5000005 0.25"
case_ "beyond the tolerance"        1e-6  fail "0.5 0.25"      "0.5000021 0.25"
case_ "a NaN for a number"          1     fail "0.5 0.25"      "0.5 nan"
case_ "a shorter render"            0     fail "0.5 0.25"      "0.5"
case_ "a render missing"            0     fail "0.5 0.25"      "-"

rm -rf "$work/empty" && mkdir "$work/empty"
"$tool" compare "$work/empty" "$work/a" >/dev/null 2>&1 && { echo "FAILED: nothing recorded passed"; failures=$((failures + 1)); }
"$tool" compare "$work/a" "$work/a" -1 >/dev/null 2>&1 && { echo "FAILED: a negative tolerance was taken"; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "dsp render comparison: all cases as expected"
exit $((failures > 0))
