#!/usr/bin/env bash
# Runs a Windows program under Wine as CTest and the scripts run a program of the build: in a Wine
# prefix of Velmora's own (made once, under the cache folder; VELMORA_WINEPREFIX names another),
# without Wine's chatter, its output with Unix line ends, its exit status its own.
#   tests/windows/wine-run.sh PROGRAM.exe [ARGUMENTS...]
set -uo pipefail

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)   # Debian keeps its loader off the PATH
export WINEPREFIX="${VELMORA_WINEPREFIX:-${VELMORA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"   # no Mono or Gecko installers

# The first run makes the prefix; runs that start together wait for it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            "$wine" wineboot --init >/dev/null 2>&1 || { echo "wine-run: Wine could not make its prefix in $WINEPREFIX" >&2; exit 1; }
            "$(dirname "$wine")/wineserver" -w
        fi
    ) 9>"$WINEPREFIX.lock" || exit 1
fi

"$wine" "$@" | stdbuf -o0 tr -d '\r'
