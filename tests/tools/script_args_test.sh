#!/usr/bin/env bash
# The scripts' command lines: --help and -h print the usage on stdout with exit status 0; a word a
# script does not take is named on stderr with exit status 2 before it does any work. The commands
# the scripts work with (cmake, apt-get, dpkg, the renderer, ...) are stand-ins here that note it
# when they are called, so a script that goes to work on a wrong command line shows.
#   script_args_test.sh REPOSITORY
set -u
scripts="$1/scripts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

mkdir -p "$work/stand-ins" "$work/empty"
for command in cmake ctest apt-get dpkg dpkg-query npm clang clang++ qemu-aarch64 velmora-render; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$command" "$work/called" >"$work/stand-ins/$command"
    chmod +x "$work/stand-ins/$command"
done
export PATH="$work/stand-ins:$PATH"
export VELMORA_RENDER="$work/stand-ins/velmora-render"
export HOME="$work/home"   # install.sh --uninstall removes this user's plug-ins
mkdir -p "$HOME/.vst3/Velmora.vst3" "$HOME/.lv2/Velmora.lv2"
export VELMORA_BUILD_DIR="$work/build" VELMORA_ASAN_BUILD_DIR="$work/build-asan" VELMORA_TSAN_BUILD_DIR="$work/build-tsan"

# check SCRIPT STATUS PATTERN ARGS...: with 0 the PATTERN is on stdout, otherwise on stderr's one
# line; no command was called either way.
check() {
    local script="$1" status="$2" pattern="$3"; shift 3
    rm -f "$work/called"
    "$scripts/$script" "$@" >"$work/stdout" 2>"$work/stderr"
    local actual=$? name="$script $*"
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, expected $status; stderr: $(head -3 "$work/stderr")"
    if [ "$status" -eq 0 ]; then
        grep -q -- "$pattern" "$work/stdout" || fail "$name: stdout does not say '$pattern': $(head -3 "$work/stdout")"
    else
        grep -q -- "$pattern" "$work/stderr" || fail "$name: stderr was '$(cat "$work/stderr")', expected '$pattern'"
        [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$name: the error is not one line: $(cat "$work/stderr")"
    fi
    [ ! -e "$work/called" ] || fail "$name: went to work: $(cat "$work/called")"
}

for help in --help -h; do
    for script in bench.sh build.sh build-windows.sh fuzz.sh install.sh package.sh package-windows.sh portable-check.sh render-check.sh \
                  sanitize.sh setup.sh test.sh windows-libraries.sh; do
        check "$script" 0 "usage: scripts/$script" $help
    done
done

check bench.sh          2 "unknown option '--bogus'"                   --benchmark_filter=48000 --bogus
check bench.sh          2 "unknown option 'editor'"                    editor
check build.sh          2 "unknown option '--bogus'"                   velmora-render --bogus
check fuzz.sh           2 "unknown option '--bogus'"                   --bogus
check fuzz.sh           2 "SECONDS must be a whole number above 0 (got '0')" 0
check fuzz.sh           2 "SECONDS must be a whole number above 0 (got '1m')" 1m
check fuzz.sh           2 "unexpected argument 'state'"                10 state
check install.sh        2 "unexpected argument '--uninstal'"          --uninstal
check install.sh        2 "unexpected argument 'now'"                 --uninstall now
check package.sh        2 "unexpected argument 'now': it takes none"  now
check package-windows.sh 2 "unexpected argument 'now': it takes none" now
check build-windows.sh  2 "unknown option '--bogus'"                  velmora-render --bogus
check windows-libraries.sh 2 "unexpected argument 'now': it takes none" now
check portable-check.sh 2 "unknown build 'arm'"                        arm
check portable-check.sh 2 "unknown build ''"                           ""
check portable-check.sh 2 "unexpected argument 'clang'"                lanes clang
check render-check.sh   2 "unknown mode 'recrod'"                      recrod "$work/rec"
check render-check.sh   2 "unknown option '--bogus'"                   --bogus
check render-check.sh   2 "record or compare?"                         # nothing at all
check render-check.sh   2 "record needs DIR"                           record
check render-check.sh   2 "unexpected argument '0.1': record takes DIR only" record "$work/rec" 0.1
check render-check.sh   2 "unexpected argument 'more'"                 compare "$work/rec" 0.1 more
check render-check.sh   2 "TOLERANCE must be a number of 0 or more"    compare "$work/rec" 0x1
check render-check.sh   1 "$work/empty has no recording"               compare "$work/empty"
check sanitize.sh       2 "unknown sanitizer 'adress': address, thread or all" adress
check sanitize.sh       2 "unexpected argument 'thread'"               address thread
check setup.sh          2 "unexpected argument 'now': it takes none"   now
check test.sh           2 "unexpected argument 'dsp': it takes none"   dsp

# --uninstall removes the home folder's two plug-in bundles and nothing else.
mkdir -p "$HOME/.vst3/Other.vst3"
check install.sh        0 "removed"                                    --uninstall
[ ! -e "$HOME/.vst3/Velmora.vst3" ] && [ ! -e "$HOME/.lv2/Velmora.lv2" ] || fail "install.sh --uninstall left a bundle"
[ -d "$HOME/.vst3/Other.vst3" ] || fail "install.sh --uninstall removed another plug-in"

if [ "$failures" -eq 0 ]; then echo "script command lines: all checks passed"; fi
exit $((failures > 0))
