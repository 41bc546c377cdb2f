#!/usr/bin/env bash
# The plug-in binaries export their formats' entry points and nothing else: a resource registry,
# a class or the standard library's template code left visible binds to another plug-in's copy
# when a host loads both into one process.
#   exported_symbols_test.sh VST3_BINARY LV2_BINARY
set -u
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# expect_exports NAME BINARY ENTRY...: BINARY defines exactly the dynamic symbols ENTRY...
expect_exports() {
    local name="$1" binary="$2"; shift 2
    local symbols
    if ! symbols=$(nm -D --defined-only "$binary" 2>&1); then
        fail "$name: cannot list the symbols of $binary: $symbols"
        return
    fi
    symbols=$(awk 'NF >= 3 { print $3 }' <<<"$symbols" | sort -u)

    local entry
    for entry in "$@"; do
        grep -qxF "$entry" <<<"$symbols" || fail "$name: the entry point $entry is not exported"
    done

    local extra
    extra=$(grep -vxF -f <(printf '%s\n' "$@") <<<"$symbols")
    if [ -n "$extra" ]; then
        fail "$name exports $(wc -l <<<"$extra") symbols beyond its entry points, among them:"
        head -20 <<<"$extra" | sed 's/^/    /'
    fi
}

expect_exports VST3 "$1" GetPluginFactory ModuleEntry ModuleExit
expect_exports LV2 "$2" lv2_descriptor lv2ui_descriptor

if [ "$failures" -eq 0 ]; then echo "exported symbols: only the entry points"; fi
exit "$failures"
