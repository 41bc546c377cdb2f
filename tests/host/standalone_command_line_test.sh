#!/usr/bin/env bash
# The Standalone from a terminal: --help and --version answer without a window or an audio device,
# a wrong word is named, and without a display (none set, one nobody serves) it says so in one line
# and exits 1 instead of crashing. Every case runs without a display, so none may open a window.
#   standalone_command_line_test.sh STANDALONE
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"   # no settings file of the machine's user is read or written
mkdir -p "$HOME"
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A display number no X server here answers on.
unserved=":$((900 + RANDOM % 90))"
while [ -e "/tmp/.X11-unix/X${unserved#:}" ]; do unserved=":$((${unserved#:} + 1))"; done

# name | DISPLAY (- for unset) | arguments | exit status | stream | what it must say
cases=(
    "help|-|--help|0|stdout|^usage: velmora \[--help \| --version\]"
    "short help|-|-h|0|stdout|^usage: velmora"
    "version|-|--version|0|stdout|^Velmora [0-9]+\.[0-9]+\.[0-9]+$"
    "unknown option|-|--bogus|2|stderr|^velmora: unknown option '--bogus' \(see velmora --help\)$"
    "unknown word|-|play|2|stderr|^velmora: unknown argument 'play'"
    "no DISPLAY|-||1|stderr|^velmora: cannot open a window: no graphical display \(DISPLAY is not set"
    "unserved DISPLAY|$unserved||1|stderr|^velmora: cannot open a window: no graphical display \(DISPLAY=$unserved cannot be reached"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name display args status stream pattern <<<"$row"
    environment=(env -u DISPLAY -u WAYLAND_DISPLAY)
    [ "$display" = - ] || environment+=(DISPLAY="$display")
    # shellcheck disable=SC2086
    timeout 60 "${environment[@]}" "$app" $args >"$work/stdout" 2>"$work/stderr"
    actual=$?
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, expected $status ($(head -c 300 "$work/stderr"))"
    grep -Eq -- "$pattern" "$work/$stream" || fail "$name: $stream was '$(head -c 300 "$work/$stream")', expected /$pattern/"
    # Nothing else: no audio device was probed (JACK's probe prints to stderr), no second line.
    other=stderr
    [ "$stream" = stdout ] || other=stdout
    [ ! -s "$work/$other" ] || fail "$name: unexpected $other: $(head -c 300 "$work/$other")"
    [ "$stream" = stdout ] || [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$name: the message is not one line"
done

[ ! -e "$HOME/.config/Velmora.settings" ] || fail "a run without a window wrote the settings file"

[ "$failures" -eq 0 ] && echo "the Standalone answers from a terminal and refuses to start without a display"
exit "$failures"
