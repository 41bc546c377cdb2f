#!/usr/bin/env bash
# The Windows installer as a user runs it, silently (/S), in a Wine prefix of its own: every file
# in its place, the Start-menu entry, the entry under Add/Remove Programs with its version and
# publisher; the installed velmora-render renders; then the uninstaller, silently, leaves nothing
# of Velmora behind but the user's presets.
#   installer_test.sh SETUP.exe VERSION
set -u
setup=$1 version=$2
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)   # Debian keeps its loader off the PATH
wineserver() { "$(dirname "$wine")/wineserver" "$@"; }
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY   # the installer and uninstaller run silently; nothing needs a window
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "Wine could not make a prefix"; exit 1; }
wineserver -w

drive="$WINEPREFIX/drive_c"
program="$drive/Program Files/Orvanta Audio/Velmora"
vst3="$drive/Program Files/Common Files/VST3/Velmora.vst3"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvanta Audio/Velmora.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
presets="$drive/users/$(id -un)/AppData/Roaming/Application Support/Orvanta Audio/Velmora/Presets"

# A preset the user saved before: installing and uninstalling must leave it.
mkdir -p "$presets"
echo '<PARAMETERS/>' >"$presets/Mine.xml"

"$wine" "$setup" /S >"$work/setup.log" 2>&1
wineserver -w

for file in "$vst3/Contents/x86_64-win/Velmora.vst3" "$program/Velmora.exe" "$program/velmora-render.exe" \
            "$program/velmora-measure.exe" "$program/uninstall.exe" "$program/README.txt" "$menu" \
            "$program/licenses/"{GPL-3.0.txt,COPYRIGHT.txt,VST3-SDK.txt,SOURCE.txt} \
            "$program/licenses/libpng/LICENSE.txt" "$program/licenses/libjpeg-turbo/README.ijg.txt" \
            "$program/licenses/zlib/copyright.txt" "$program/licenses/mingw-w64-runtime/copyright.txt"; do
    [ -s "$file" ] || fail "the installer put no ${file#"$drive/"}"
done

registry() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
[ "$(registry DisplayName)" = Velmora ] || fail "Add/Remove Programs lists '$(registry DisplayName)', not Velmora"
[ "$(registry DisplayVersion)" = "$version" ] || fail "Add/Remove Programs gives version '$(registry DisplayVersion)', not $version"
[ "$(registry Publisher)" = "Orvanta Audio" ] || fail "Add/Remove Programs gives publisher '$(registry Publisher)'"
[[ $(registry QuietUninstallString) == *'uninstall.exe" /S' ]] || fail "no silent uninstall is registered: '$(registry QuietUninstallString)'"

# The installed renderer at work, from its own folder.
if "$wine" "$program/velmora-render.exe" --write-demo 'C:\dry.wav' >"$work/render.log" 2>&1 \
   && "$wine" "$program/velmora-render.exe" 'C:\dry.wav' 'C:\wet.wav' --tail 0.5 --preset "Vocals/Lead - Clear Plate" >>"$work/render.log" 2>&1; then
    [ -s "$drive/wet.wav" ] || fail "the installed velmora-render wrote no output"
else
    tr -d '\r' <"$work/render.log"
    fail "the installed velmora-render does not run"
fi
wineserver -w

"$wine" "$program/uninstall.exe" /S >"$work/uninstall.log" 2>&1
wineserver -w

left=$(find "$drive/Program Files" "$drive/ProgramData/Microsoft/Windows/Start Menu" \( -iname '*velmora*' -o -iname 'Orvanta Audio' \) 2>/dev/null)
[ -z "$left" ] || fail "the uninstaller left: $left"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left $key in the registry"
[ -s "$presets/Mine.xml" ] || fail "uninstalling removed the user's presets"

[ "$failures" -eq 0 ] && echo "the installer installs and uninstalls silently: $(basename "$setup"), $(du -k "$setup" | cut -f1) KiB"
exit "$failures"
