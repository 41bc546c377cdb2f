#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what a user would get from it: the
# package's fields and files, the libraries each binary needs, the unpacked plug-ins loaded in a
# host, the unpacked renderer rendering, the desktop files and lintian's verdict. Only in CI, as
# root and where no velmora package is installed already, it also installs the package for real
# and removes it again.
#   installed_package_test.sh BUILD_DIR VERSION HOST_TEST LV2_URI
set -u
build=$1 version=$2 host_test=$3 lv2_uri=$4
arch=$(dpkg --print-architecture)

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# --- the package ------------------------------------------------------------------------------
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack could not build the package"
    exit 1
fi

deb="$scratch/out/velmora_${version}-1_${arch}.deb"
if [ ! -f "$deb" ]; then
    fail "no $(basename "$deb"); cpack wrote: $(cd "$scratch/out" && ls)"
    exit 1
fi

field() { dpkg-deb --field "$deb" "$1"; }
expect_field() {   # NAME PATTERN
    local value
    value=$(field "$1")
    [[ $value =~ $2 ]] || fail "the package's $1 is '$value', expected /$2/"
}
expect_field Package '^velmora$'
expect_field Version "^${version//./\\.}-1$"
expect_field Section '^sound$'
expect_field Maintainer '^Orvanta Audio <velmora@orvanta\.audio>$'
expect_field Recommends '^pipewire-jack \| libjack-jackd2-0, '
expect_field Built-Using '^juce \(= .+\)$'
expect_field Depends 'libc6 \(>= '
expect_field Depends 'libfreetype6'
expect_field Depends '(^|, )libx11-6(,|$)'
expect_field Depends '(^|, )libxext6(,|$)'

# --- the files --------------------------------------------------------------------------------
root="$scratch/root"
dpkg-deb --extract "$deb" "$root"

for path in \
    usr/bin/velmora usr/bin/velmora-render \
    usr/lib/vst3/Velmora.vst3/Contents/*-linux/Velmora.so \
    usr/lib/lv2/Velmora.lv2/manifest.ttl usr/lib/lv2/Velmora.lv2/dsp.ttl usr/lib/lv2/Velmora.lv2/libVelmora.so \
    usr/share/applications/audio.orvanta.velmora.desktop \
    usr/share/metainfo/audio.orvanta.velmora.metainfo.xml \
    usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/velmora.png \
    usr/share/man/man1/velmora.1.gz usr/share/man/man1/velmora-render.1.gz \
    usr/share/doc/velmora/README.md usr/share/doc/velmora/copyright usr/share/doc/velmora/changelog.Debian.gz; do
    # shellcheck disable=SC2086
    compgen -G "$root/$path" >/dev/null || fail "the package has no /$path"
done

outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "the package installs outside /usr: $outside"
[ ! -e "$root/usr/share/doc/velmora/LICENSE" ] || fail "the package carries the GPL's text instead of pointing at common-licenses"
grep -q '/usr/share/common-licenses/GPL-3' "$root/usr/share/doc/velmora/copyright" \
    || fail "the copyright file does not point at /usr/share/common-licenses/GPL-3"

top=$(zcat "$root/usr/share/doc/velmora/changelog.Debian.gz" | head -1)
[[ $top == "velmora (${version}-1) "* ]] || fail "the changelog's newest entry is '$top', not ${version}-1"

for icon in "$root"/usr/share/icons/hicolor/*/apps/velmora.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    actual=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon")
    [ "$actual" = "$size" ] || fail "the $size icon is $actual"
done

# --- the libraries each binary needs ----------------------------------------------------------
# Everything an installed binary may name in NEEDED, and why. Anything else is a dependency
# nobody chose.
declare -A allowed=(
    [libc.so.6]="the C library"
    [libm.so.6]="the maths library"
    [libstdc++.so.6]="the C++ library"
    [libgcc_s.so.1]="the compiler's runtime (unwinding)"
    [libasound.so.2]="ALSA: the Standalone's audio devices"
    [libfreetype.so.6]="the framework's font rendering"
    [libpng16.so.16]="Debian's JUCE reads and writes PNG through the system's libpng"
    [libjpeg.so.62]="Debian's JUCE graphics module links libjpeg whether or not an image is a JPEG"
    [libz.so.1]="Debian's JUCE compresses state and PNG data through the system's zlib"
)
# FLAC belongs to the renderer alone, which reads and writes FLAC files.
flac=libFLAC.so.12

needed_of() { readelf --dynamic "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

while IFS= read -r binary; do
    name=${binary#"$root"}
    needed=$(needed_of "$binary")
    while IFS= read -r lib; do
        [ -n "${allowed[$lib]+set}" ] && continue
        [[ $lib == ld-linux*.so.* ]] && continue   # the dynamic loader: thread-local storage in the plug-ins
        [ "$lib" = "$flac" ] && [ "$name" = /usr/bin/velmora-render ] && continue
        fail "$name needs $lib, which no entry of the allowed list explains"
    done <<<"$needed"
done < <(find "$root/usr" -type f \( -name '*.so' -o -path '*/bin/*' \))
needed_of "$root/usr/bin/velmora-render" | grep -qxF "$flac" || fail "velmora-render does not link $flac: it would not read FLAC"

# What the binaries open at run time (dlopen), which dpkg-shlibdeps cannot see: every library name
# in their strings that they do not link must come from a package that Depends or Recommends names.
relations=$(field Depends; field Recommends)
related=$(tr ',|' '\n\n' <<<"$relations" | sed 's/(.*)//; s/^ *//; s/ *$//' | grep -v '^$')
opened=$(while IFS= read -r binary; do
             strings -n 6 "$binary" | grep -Ex 'lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*' | grep -vxF -f <(needed_of "$binary")
         done < <(find "$root/usr" -type f \( -name '*.so' -o -path '*/bin/*' \)) | sort -u)
grep -qx 'libX11\.so\.6' <<<"$opened" || fail "no binary names libX11.so.6: the run-time library check sees nothing"
while IFS= read -r lib; do
    # A bare .so is the development link, tried only after the versioned name.
    [[ $lib == *.so ]] && grep -q "^${lib//./\\.}\\." <<<"$opened" && continue
    providers=$(dpkg -S "*/$lib" 2>/dev/null | cut -d: -f1 | tr ',' '\n' | sed 's/^ *//' | sort -u)
    [ -n "$providers" ] || { fail "no installed package has $lib, which the binaries open: cannot check who provides it"; continue; }
    grep -qxF -f <(echo "$providers") <<<"$related" \
        || fail "the binaries open $lib (from $(echo $providers)), which neither Depends nor Recommends names"
done <<<"$opened"

for binary in "$root"/usr/bin/velmora "$root"/usr/lib/vst3/Velmora.vst3/Contents/*/Velmora.so "$root"/usr/lib/lv2/Velmora.lv2/libVelmora.so; do
    if file "$binary" | grep -q 'not stripped'; then fail "${binary#"$root"} is not stripped"; fi
done

# --- the unpacked files at work ---------------------------------------------------------------
display=()
command -v xvfb-run >/dev/null && display=(xvfb-run -a -s "-screen 0 1920x1200x24")
if ! "${display[@]}" "$host_test" "$root/usr/lib/vst3/Velmora.vst3" "$root/usr/lib/lv2/Velmora.lv2" "$lv2_uri" >"$scratch/host.log" 2>&1; then
    tail -20 "$scratch/host.log"
    fail "the unpacked plug-ins do not load in the host test"
fi

render="$root/usr/bin/velmora-render"
python3 - "$scratch/short.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<hh", int(8000 * math.sin(i / 7)), 0) for i in range(4800)))
PY
if "$render" "$scratch/short.wav" "$scratch/wet.wav" --tail 1 --set band1.reverbType=Plate >"$scratch/render.log" 2>&1; then
    frames=$(python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes())' "$scratch/wet.wav" 2>/dev/null \
        || python3 -c 'import os, sys; print((os.path.getsize(sys.argv[1]) - 44) // 8)' "$scratch/wet.wav")
    [ "$frames" -ge 52800 ] || fail "the unpacked renderer wrote $frames frames, expected 52800 (0.1 s and a 1 s tail)"
else
    cat "$scratch/render.log"
    fail "the unpacked renderer cannot render a short file"
fi

desktop-file-validate "$root/usr/share/applications/audio.orvanta.velmora.desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/audio.orvanta.velmora.metainfo.xml" >"$scratch/appstream.log" 2>&1 \
    || { cat "$scratch/appstream.log"; fail "appstreamcli rejects the metainfo"; }

for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page") has formatting problems: $warnings"
done

# --- lintian ----------------------------------------------------------------------------------
# Errors fail; the warnings that remain are explained in the README.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian.log" | sed 's/^/lintian: /'
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

# --- installed for real, then removed (CI only) -----------------------------------------------
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] && ! dpkg-query -W velmora >/dev/null 2>&1; then
    if DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1; then
        installed=$(dpkg-query -L velmora | while IFS= read -r p; do [ -f "$p" ] && echo "$p"; done)
        [ -f /usr/lib/vst3/Velmora.vst3/Contents/"$(uname -m)"-linux/Velmora.so ] || fail "apt install put no VST3 in /usr/lib/vst3"
        [ -f /usr/lib/lv2/Velmora.lv2/manifest.ttl ] || fail "apt install put no LV2 in /usr/lib/lv2"
        (cd / && velmora-render --help >/dev/null) || fail "velmora-render is not on the PATH after apt install"

        DEBIAN_FRONTEND=noninteractive apt-get remove -y velmora >>"$scratch/apt.log" 2>&1 || fail "apt remove velmora failed"
        left=$(while IFS= read -r p; do [ -e "$p" ] && echo "$p"; done <<<"$installed")
        [ -z "$left" ] || fail "apt remove velmora left files behind: $left"
        for dir in /usr/lib/vst3/Velmora.vst3 /usr/lib/lv2/Velmora.lv2 /usr/share/doc/velmora; do
            [ ! -e "$dir" ] || fail "apt remove velmora left $dir behind"
        done
        echo "installed with apt and removed again: $(wc -l <<<"$installed") files"
    else
        cat "$scratch/apt.log"
        fail "apt install of the package failed"
    fi
fi

[ "$failures" -eq 0 ] && echo "the package installs and works: $(basename "$deb")"
exit "$failures"
