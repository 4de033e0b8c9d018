#!/usr/bin/env bash
# Cross-builds the libraries VelaMira needs on Windows (Qt base, PROJ,
# SQLite, libzip, pugixml) from Debian's own source packages into a prefix
# outside the clone. The prefix is keyed by the versions and the build
# settings (the Qt options and the toolchain file), so a second run with the
# same key reuses it. Prints the prefix on its last line.
#   VELAMIRA_WIN_CACHE  where prefixes live (default /var/cache/velamira-win)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/mingw-w64-x86_64.cmake"
cache=${VELAMIRA_WIN_CACHE:-/var/cache/velamira-win}
jobs=${VELAMIRA_JOBS:-$(nproc)}

# The versions Debian 12 builds the Linux program with.
QT_VERSION=6.4.2
PROJ_VERSION=9.1.1
SQLITE_VERSION=3.40.1
LIBZIP_VERSION=1.7.3
PUGIXML_VERSION=1.13

# Qt base with Debian's own host tools (moc, rcc, uic); only what the
# program uses: Core, Gui, Widgets, the windows platform plugin, the
# windowsvista style and the ico image plugin. OpenGL, Direct2D and tablet
# input are off: each fails to build or is absent from Debian's repacked
# source. The rest is off to keep a cold build short: modules, image formats
# and widgets the program never loads. FreeType stays: under Wine the program
# draws with it (src/app/main.cpp).
QT_FLAGS=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=ON
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF
  -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_pkg_config=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_textodfwriter=OFF -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF
  -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF -DFEATURE_graphicsview=OFF
  -DFEATURE_graphicseffect=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
  -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_wizard=OFF -DFEATURE_columnview=OFF
  -DFEATURE_toolbox=OFF -DFEATURE_splashscreen=OFF -DFEATURE_keysequenceedit=OFF
  -DFEATURE_system_zlib=ON -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

key=$( {
  echo "prefix layout 2: licences/ and sources.txt"
  echo "qt $QT_VERSION proj $PROJ_VERSION sqlite $SQLITE_VERSION libzip $LIBZIP_VERSION pugixml $PUGIXML_VERSION"
  echo "${QT_FLAGS[@]}"
  x86_64-w64-mingw32-g++-posix --version | head -1
  cat "$toolchain"
} | sha256sum | cut -c1-16)
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
  echo "Windows libraries: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

# An interrupted run resumes in its work folder; finished steps leave a mark.
work="$cache/work-$key"
mkdir -p "$work/src" "$prefix/bin" "$prefix/lib" "$prefix/include"
cd "$work/src"
rm -rf -- */
# apt runs its download as root when the folder is not readable by _apt;
# the warning it prints then is harmless.
apt-get source --download-only qt6-base proj sqlite3 libzip pugixml \
  >&2 2> >(grep -v 'unsandboxed as root' >&2)
for dsc in *.dsc; do
  dpkg-source --no-check -x "$dsc" >&2
done
src_of() { # package, version: its unpacked source folder
  local dir
  dir=$(find "$work/src" -maxdepth 1 -type d -name "$1-$2*" | head -1)
  [ -n "$dir" ] || { echo "no source of $1 $2 in Debian's archive" >&2 && exit 1; }
  echo "$dir"
}

# The licences travel with the DLLs: each library's own licence file and
# Debian's copyright file of its source package (which also names what Qt
# bundles: HarfBuzz, PCRE2, libpng, double-conversion, FreeType (under its
# FreeType License) and smaller pieces).
# sources.txt names the source packages they were built from.
licences="$prefix/licences"
rm -rf "$licences"
mkdir -p "$licences"
(cd "$work/src" && ls *.dsc | sed 's/\.dsc$//') >"$prefix/sources.txt"
keep_licence() { # component, source folder, files relative to it...
  local name=$1 src=$2 f
  shift 2
  mkdir -p "$licences/$name"
  cp "$src/debian/copyright" "$licences/$name/debian-copyright.txt"
  for f in "$@"; do
    cp "$src/$f" "$licences/$name/$(basename "$f")"
  done
}
qt_src=$(src_of qt6-base "$QT_VERSION")
keep_licence qtbase "$qt_src" LICENSES/LGPL-3.0-only.txt LICENSES/GPL-3.0-only.txt
for part in harfbuzz-ng/COPYING pcre2/LICENCE libpng/LICENSE double-conversion/LICENSE \
  freetype/docs/FTL.TXT; do
  cp "$qt_src/src/3rdparty/$part" "$licences/qtbase/${part%%/*}-$(basename "$part").txt"
done
keep_licence proj "$(src_of proj "$PROJ_VERSION")" COPYING
keep_licence sqlite "$(src_of sqlite3 "$SQLITE_VERSION")" LICENSE.md
keep_licence libzip "$(src_of libzip "$LIBZIP_VERSION")" LICENSE
keep_licence pugixml "$(src_of pugixml "$PUGIXML_VERSION")" LICENSE.md

cmake_cross=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/x86_64-w64-mingw32"
)
build() { # name, source dir, cmake options...
  local name=$1 src=$2
  shift 2
  [ -f "$work/build-$name/.installed" ] && return
  echo "== $name" >&2
  local started=$SECONDS
  cmake -S "$src" -B "$work/build-$name" "${cmake_cross[@]}" "$@" >&2
  cmake --build "$work/build-$name" -j "$jobs" >&2
  cmake --install "$work/build-$name" >&2
  touch "$work/build-$name/.installed"
  echo "== $name: $((SECONDS - started)) s" >&2
}

build qtbase "$(src_of qt6-base "$QT_VERSION")" "${QT_FLAGS[@]}"

# SQLite: Debian ships the full tree; its amalgamation is made with the
# host's tclsh, then compiled as one DLL with an import library.
sqlite_build="$work/build-sqlite"
if [ ! -f "$sqlite_build/.installed" ]; then
  echo "== sqlite" >&2
  mkdir -p "$sqlite_build"
  (cd "$sqlite_build" && "$(src_of sqlite3 "$SQLITE_VERSION")/configure" >&2 && make -j "$jobs" sqlite3.c >&2)
  x86_64-w64-mingw32-gcc-posix -O2 -shared -o "$prefix/bin/sqlite3.dll" \
    -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 \
    -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_COLUMN_METADATA \
    "$sqlite_build/sqlite3.c" -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
  cp "$sqlite_build/sqlite3.h" "$prefix/include/"
  touch "$sqlite_build/.installed"
fi

build pugixml "$(src_of pugixml "$PUGIXML_VERSION")" -DBUILD_SHARED_LIBS=ON -DPUGIXML_BUILD_TESTS=OFF

build libzip "$(src_of libzip "$LIBZIP_VERSION")" -DBUILD_SHARED_LIBS=ON \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

# PROJ makes proj.db at build time with the host's sqlite3 program.
build proj "$(src_of proj "$PROJ_VERSION")" -DBUILD_SHARED_LIBS=ON -DENABLE_TIFF=OFF -DENABLE_CURL=OFF \
  -DBUILD_TESTING=OFF -DBUILD_APPS=OFF -DBUILD_PROJSYNC=OFF \
  -DEXE_SQLITE3=/usr/bin/sqlite3 \
  -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.dll.a"

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
