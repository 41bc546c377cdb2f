#!/usr/bin/env bash
# Builds the image codecs that Debian's JUCE takes from the system, libpng and libjpeg-turbo, as
# static libraries for 64-bit Windows with Debian's MinGW-w64 (posix threads), from Debian's own
# source packages with Debian's patches, and puts them with Debian's MinGW zlib into one prefix
# for pkg-config. Prints the prefix (progress goes to stderr):
#   prefix=$(scripts/windows-libraries.sh)
#   PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs zlib libpng libjpeg
# The prefix is kept in ${VELMORA_CACHE_DIR:-~/.cache/velmora}/windows-libraries, named after this
# script's content and the toolchain's versions; while neither changes, a run only checks the
# prefix's files against the manifest written beside it.
#
# What a program linking the prefix gets, and needs:
# - static libraries only (no import libraries), so the codecs are always linked in; -static links
#   the C++ runtime and winpthread in too, leaving only system DLLs to import;
# - libpng requires zlib publicly, so pkg-config puts -lz after -lpng16 whatever order the modules
#   are asked for in, as a static link needs;
# - jconfig.h declares libjpeg's `boolean` even after <windows.h> (whose rpcndr.h has one too), so
#   the headers work included inside a namespace, as JUCE includes them; jpegint.h is there for
#   JPEG_INTERNALS;
# - the licences of everything linked in statically, in share/licenses/<name>/.
# A CMake build with a MinGW toolchain file must also list the prefix in CMAKE_FIND_ROOT_PATH:
# pkg_check_modules looks for each -l library with find_library, which otherwise moves the .pc
# files' -L folder below the sysroot, misses the codecs there and takes the sysroot's libz.dll.a.
set -euo pipefail

if [ $# -gt 0 ]; then
    case "$1" in
        -h|--help)
            echo "usage: scripts/windows-libraries.sh"
            echo "Builds libpng and libjpeg-turbo for 64-bit Windows from Debian's source packages (cached) and"
            echo "prints the prefix that holds them; it takes no arguments."
            exit 0 ;;
        *) echo "windows-libraries.sh: unexpected argument '$1': it takes none (see --help)" >&2; exit 2 ;;
    esac
fi

# Debian bookworm's source packages, pinned. A pin must be a version the archive serves whole, the
# .dsc and every file it names: the build stops on one it cannot fetch, and never looks elsewhere.
# libpng1.6 1.6.39-2+deb12u6 (bookworm-security) is listed, but its .dsc and debian.tar.xz are not
# on the archive, so the point release's +deb12u5 is pinned.
png_package=libpng1.6
png_version=1.6.39-2+deb12u5
jpeg_package=libjpeg-turbo
jpeg_version=1:2.1.5-2
# Google Benchmark, for velmora-bench only (nothing that is shipped links it).
bench_package=benchmark
bench_version=1.7.1-1

host=x86_64-w64-mingw32
mingw_root=/usr/$host # Debian's MinGW-w64 sysroot, where libz-mingw-w64-dev puts zlib
suites=(bookworm bookworm-updates bookworm-security)
archive_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

root=$(cd "$(dirname "$0")/.." && pwd)
script="$root/scripts/windows-libraries.sh"
cache="${VELMORA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}/windows-libraries"
jobs=$(nproc)

say() { echo "windows-libraries: $*" >&2; }
die() { echo "windows-libraries: error: $*" >&2; exit 1; }

# The packages whose files end up in the prefix or shape what is compiled into it.
toolchain_packages=(gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
                    libz-mingw-w64-dev nasm)
toolchain_versions() {
    dpkg-query -W -f='${Package} ${Version} ${Status}\n' "${toolchain_packages[@]}" 2>/dev/null |
        grep ' install ok installed$' || true
}
if [ "$(toolchain_versions | wc -l)" -ne "${#toolchain_packages[@]}" ]; then
    "$root/scripts/setup.sh" >&2
fi

key=$({ cat "$script"; toolchain_versions; } | sha256sum | cut -c1-16)
prefix="$cache/$host-$key"
manifest="$prefix.sha256" # written last: a prefix without it is incomplete

prefix_intact() {
    [ -f "$manifest" ] && (cd "$prefix" && sha256sum --check --quiet --strict "$manifest") >/dev/null 2>&1
}

if prefix_intact; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if prefix_intact; then # another run built it while this one waited
    echo "$prefix"
    exit 0
fi

start=$SECONDS
say "building $png_package $png_version, $jpeg_package $jpeg_version and $bench_package $bench_version for $host"
rm -rf "$prefix" "$manifest"
work=$(mktemp -d "$cache/build.XXXXXX")
trap '[ -n "${VELMORA_KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage/include" "$stage/lib/pkgconfig" "$stage/share/licenses"

# run LOG COMMAND...: runs quietly into LOG, and shows the end of it if the command fails.
run() {
    local log="$1"; shift
    "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
}

# Debian's sources, through apt with a configuration of its own beside the machine's, which stays
# untouched: deb-src lines on the mirrors of the machine's own deb lines, the Debian archive keyring,
# lists of its own. apt checks every file against the signed Sources index; dpkg-source checks them
# against the .dsc and applies Debian's patches.
apt_dir="$cache/apt"
downloads="$apt_dir/downloads"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache" "$apt_dir/sources.list.d" "$downloads"
mirror_of() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
        awk -v suite="$1" '$2 == suite { print $1; exit }'
}
{
    echo "# Written by scripts/windows-libraries.sh"
    for suite in "${suites[@]}"; do
        mirror=$(mirror_of "$suite")
        [ -n "$mirror" ] || die "the machine's apt sources have no deb line for $suite, whose mirror the sources would come from"
        echo "deb-src [signed-by=$archive_keyring] $mirror $suite main"
    done
} >"$apt_dir/sources.list"
apt_options=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State="$apt_dir"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
)
say "updating Debian's source lists"
run "$work/update.log" apt-get "${apt_options[@]}" update || die "apt could not update Debian's source lists"

# As root, apt downloads as its own user, who must be able to write the folder.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$downloads"
fi
fetch() { # PACKAGE VERSION; files already there with the right checksums are kept
    say "fetching $1 $2"
    (cd "$downloads" && run "$work/fetch-$1.log" apt-get "${apt_options[@]}" source --download-only "$1=$2") ||
        die "Debian's archive does not serve $1 $2 whole (the version is not listed, or its .dsc or a file it names is missing); pin a version it serves in $script"
}
unpack() { # PACKAGE VERSION FOLDER
    local dsc="$downloads/${1}_${2#*:}.dsc"
    run "$work/unpack-$1.log" dpkg-source -x "$dsc" "$3" || die "dpkg-source could not unpack $dsc"
}
fetch "$png_package" "$png_version"
fetch "$jpeg_package" "$jpeg_version"
fetch "$bench_package" "$bench_version"
unpack "$png_package" "$png_version" "$work/libpng"
unpack "$jpeg_package" "$jpeg_version" "$work/libjpeg-turbo"
unpack "$bench_package" "$bench_version" "$work/benchmark"

# zlib is Debian's MinGW build, its static library alone: beside libz.dll.a, as in the sysroot, -lz
# would link the DLL.
cp "$mingw_root/lib/libz.a" "$stage/lib/"
cp "$mingw_root/include/zlib.h" "$mingw_root/include/zconf.h" "$stage/include/"

# The codecs, cross-compiled with CMake.
cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH "$stage" "$mingw_root")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF
# The libraries' own install rules are not used (the files are copied below), but a Windows target's
# default install prefix, a drive letter, would not configure.
build() { # NAME TARGET CMAKE-OPTIONS...: configures and builds one target of the unpacked NAME
    local name="$1" target="$2"; shift 2
    say "building $name"
    run "$work/$name.log" cmake -S "$work/$name" -B "$work/build-$name" \
        -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$work/unused" "$@" &&
        run "$work/$name.log" cmake --build "$work/build-$name" -j"$jobs" --target "$target" ||
        die "building $name failed"
}

# The Windows jconfig.h skips its `boolean` once rpcndr.h (from <windows.h>) has declared one, so
# a program that includes jpeglib.h inside a namespace, after <windows.h>, finds none there. The
# same typedef again is valid C11 and C++; only older C still needs the guard.
boolean_guard='#ifndef __RPCNDR_H__            /* don'"'"'t conflict if rpcndr.h already read */'
grep -qxF "$boolean_guard" "$work/libjpeg-turbo/win/jconfig.h.in" ||
    die "libjpeg-turbo's win/jconfig.h.in no longer has the boolean guard this script rewrites"
sed -i "s|^#ifndef __RPCNDR_H__ .*|#if !defined(__RPCNDR_H__) \|\| defined(__cplusplus) \|\| __STDC_VERSION__ >= 201112L|" \
    "$work/libjpeg-turbo/win/jconfig.h.in"

command -v nasm >/dev/null || die "nasm is missing (scripts/setup.sh installs it)"
build libjpeg-turbo jpeg-static -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
cp "$work/build-libjpeg-turbo/libjpeg.a" "$stage/lib/"
cp "$work/build-libjpeg-turbo/jconfig.h" "$stage/include/"
# jpegint.h as Debian's libjpeg-dev has it: jpeglib.h includes it when JPEG_INTERNALS is defined.
for header in jpeglib.h jmorecfg.h jerror.h jpegint.h; do
    cp "$work/libjpeg-turbo/$header" "$stage/include/"
done

build libpng png_static -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_INCLUDE_DIR="$stage/include" -DZLIB_LIBRARY="$stage/lib/libz.a"
cp "$work/build-libpng/libpng16.a" "$stage/lib/"
cp "$work/libpng/png.h" "$work/libpng/pngconf.h" "$work/build-libpng/pnglibconf.h" "$stage/include/"

# The benchmark library with its own install rules, which write the CMake package that
# find_package(benchmark) reads, into the prefix.
bench_upstream=${bench_version%-*}
build benchmark all -DGIT_VERSION="$bench_upstream" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_ENABLE_INSTALL=ON \
    -DBENCHMARK_INSTALL_DOCS=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$stage"
run "$work/benchmark.log" cmake --install "$work/build-benchmark" || die "installing benchmark into the prefix failed"

# pkg-config files, relative to themselves so that the prefix works wherever it lies.
version_of() { sed -n "s/^#define $2 *\"\{0,1\}\([0-9.]*\).*/\1/p" "$stage/include/$1" | head -n 1; }
pc() { # NAME DESCRIPTION VERSION LIBS [REQUIRES]
    cat >"$stage/lib/pkgconfig/$1.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: $3
Requires: ${5:-}
Libs: -L\${libdir} $4
Cflags: -I\${includedir}
EOF
}
pc zlib "zlib compression library (Debian's libz-mingw-w64-dev, static)" \
   "$(version_of zlib.h ZLIB_VERSION)" -lz
pc libpng "Loads and saves PNG files (Debian's $png_package $png_version, static)" \
   "$(version_of png.h PNG_LIBPNG_VER_STRING)" -lpng16 zlib
cp "$stage/lib/pkgconfig/libpng.pc" "$stage/lib/pkgconfig/libpng16.pc"
pc libjpeg "A SIMD-accelerated JPEG codec that provides the libjpeg API (Debian's $jpeg_package $jpeg_version, static)" \
   "$(version_of jconfig.h LIBJPEG_TURBO_VERSION)" -ljpeg

# The licences of what a program linking the prefix takes in.
licences() { # NAME FILE...
    mkdir -p "$stage/share/licenses/$1"
    cp "${@:2}" "$stage/share/licenses/$1/"
}
licences libpng "$work/libpng/LICENSE" "$work/libpng/debian/copyright"
licences libjpeg-turbo "$work/libjpeg-turbo/LICENSE.md" "$work/libjpeg-turbo/README.ijg" \
         "$work/libjpeg-turbo/debian/copyright"
licences zlib /usr/share/doc/libz-mingw-w64-dev/copyright
licences benchmark "$work/benchmark/LICENSE" "$work/benchmark/debian/copyright"
# -static also links the MinGW-w64 runtime's start-up code and winpthread.
licences mingw-w64-runtime /usr/share/doc/mingw-w64-x86-64-dev/copyright

# Into place, the manifest last.
mv "$stage" "$prefix"
(cd "$prefix" && find . -type f | LC_ALL=C sort | xargs sha256sum) >"$manifest.new"
mv "$manifest.new" "$manifest"
say "done in $((SECONDS - start)) s"
echo "$prefix"
