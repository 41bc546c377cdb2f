#!/usr/bin/env bash
# The Standalone on JACK: a private dummy JACK server (its own name, no realtime, no sound card),
# the Standalone on a virtual display with its audio set to JACK, and its two input and two
# output ports must appear on that server. Both are stopped whatever happens.
#   standalone_jack_test.sh STANDALONE
set -u
app="$1"
work=$(mktemp -d)
jackd_group="" app_group=""

# The server's name keeps every client here, jack_lsp and the Standalone, on this server and no
# other; no client may start a server of its own.
export JACK_DEFAULT_SERVER="velmora-test-$$-$RANDOM"
export JACK_NO_START_SERVER=1
export JACK_NO_AUDIO_RESERVATION=1

# The Standalone keeps its audio settings in ~/.config/Velmora.settings.
export HOME="$work/home"
mkdir -p "$HOME/.config"
cat >"$HOME/.config/Velmora.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioInputDeviceName="system" audioOutputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
SETTINGS

# Each runs in a session of its own, so stopping it stops everything it started (Xvfb too).
stop() {
    local group="$1" i
    [ -n "$group" ] || return 0
    kill -TERM -- "-$group" 2>/dev/null
    for i in $(seq 50); do
        kill -0 -- "-$group" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null
}

cleanup() {
    stop "$app_group"
    stop "$jackd_group"
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failed() {
    echo "FAILED: $*"
    echo "--- jackd"; tail -20 "$work/jackd.log"
    echo "--- Standalone"; tail -20 "$work/app.log"
    exit 1
}

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
    local tenths=$(($1 * 10)) i; shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

command -v jackd >/dev/null || failed "jackd is not installed (scripts/setup.sh installs jackd2)"
command -v xvfb-run >/dev/null || failed "xvfb-run is not installed"

setsid jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_group=$!
wait_for 20 jack_lsp >/dev/null 2>&1 || failed "the dummy JACK server did not start"

setsid xvfb-run -a "$app" >"$work/app.log" 2>&1 &
app_group=$!

ports() { jack_lsp 2>/dev/null | grep '^Velmora:' | sort | tr '\n' ' '; }
has_ports() { [ "$(ports)" = "Velmora:in_1 Velmora:in_2 Velmora:out_1 Velmora:out_2 " ]; }

if ! wait_for 60 has_ports; then
    kill -0 "$app_group" 2>/dev/null || failed "the Standalone exited before its ports appeared"
    failed "the Standalone's ports did not appear on JACK (it has: '$(ports)')"
fi

# JUCE connects the ports to the device it opened: the server's own.
jack_lsp -c 2>/dev/null | grep -A1 '^Velmora:out_1$' | grep -q 'system:playback' \
    || failed "the Standalone's output is not connected to the server's playback ports"

echo "Standalone on JACK: $(ports)"
