#!/usr/bin/env bash
# Gathers the licence texts of everything a Windows build links in statically, and the GPL's offer
# of the source, into one folder (the installer's licenses\):
#   GPL-3.0.txt          Velmora's licence
#   COPYRIGHT.txt        Velmora, JUCE, the VST3 SDK and the Space Grotesk typefaces, each with its
#                        licence (the Debian package's copyright file)
#   VST3-SDK.txt         the VST3 SDK's own licence text
#   libpng/ libjpeg-turbo/ zlib/ mingw-w64-runtime/
#                        the codecs and the compiler's runtime, from the prefix
#                        scripts/windows-libraries.sh built (libjpeg-turbo with the IJG notice)
#   SOURCE.txt           where the corresponding source is
#   gather-licenses.sh DEST
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dest=$1

libraries=$("$root/scripts/windows-libraries.sh")
vst3_sdk=/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK

mkdir -p "$dest"
crlf() { sed 's/$/\r/' "$1" >"$2"; }   # Notepad's line ends
crlf "$root/LICENSE" "$dest/GPL-3.0.txt"
crlf "$root/packaging/debian/copyright" "$dest/COPYRIGHT.txt"
crlf "$vst3_sdk/LICENSE.txt" "$dest/VST3-SDK.txt"
# What the shipped programs link (the benchmark library, also there, is for velmora-bench alone).
for name in libpng libjpeg-turbo zlib mingw-w64-runtime; do
    mkdir -p "$dest/$name"
    for file in "$libraries/share/licenses/$name"/*; do
        crlf "$file" "$dest/$name/$(basename "$file").txt"
    done
done

version=$(head -1 "$root/VERSION")
juce=$(dpkg-query --show --showformat='${source:Version}' juce-modules-source)
png=$(sed -n 's/^png_version=//p' "$root/scripts/windows-libraries.sh")
jpeg=$(sed -n 's/^jpeg_version=//p' "$root/scripts/windows-libraries.sh")
zlib=$(dpkg-query --show --showformat='${source:Version}' libz-mingw-w64-dev)
gcc=$(dpkg-query --show --showformat='${source:Version}' gcc-mingw-w64-x86-64-posix)
runtime=$(dpkg-query --show --showformat='${source:Version}' mingw-w64-x86-64-dev)
cat >"$dest/SOURCE.txt.tmp" <<SOURCE
Velmora $version is free software under the GNU General Public License, version 3 or (at your
option) any later version (GPL-3.0.txt). These programs are built from Velmora's source code and
from the source packages of Debian 12 "bookworm" listed below, with Debian's patches applied.

Orvanta Audio offers the complete corresponding source of this release, Velmora's own and that of
every library linked in, at https://orvanta.audio/velmora/source/$version/ ; for at least three
years from this release, and for as long as spare parts or support are offered for it, anyone
may also write to Orvanta Audio <velmora@orvanta.audio> for a copy on a physical medium, for no
more than the cost of making and sending it.

Debian source packages linked in (all on https://snapshot.debian.org as well):
  juce               $juce   (JUCE modules and the VST3 SDK)
  libpng1.6          $png
  libjpeg-turbo      $jpeg
  libz-mingw-w64     $zlib
  gcc-mingw-w64      $gcc   (the C++ and compiler runtimes)
  mingw-w64          $runtime   (the start-up code and winpthreads)
SOURCE
crlf "$dest/SOURCE.txt.tmp" "$dest/SOURCE.txt"
rm "$dest/SOURCE.txt.tmp"
