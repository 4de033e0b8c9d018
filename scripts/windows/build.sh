#!/usr/bin/env bash
# Builds VelaMira for 64-bit Windows on Debian 12 and writes, in build-win/:
#   VelaMira-{version}-win64.zip     the portable folder, licente/ included
#   VelaMira-{version}-setup.exe     the installer (NSIS)
# {version} is the CMake project's version.
# Called by scripts/setup.sh windows, which installs the tools first.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$(pwd)
out=${WIN_BUILD_DIR:-build-win}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${VELAMIRA_JOBS:-$(nproc)}
mingw=x86_64-w64-mingw32

prefix=$(bash scripts/windows/build_deps.sh | tail -1)
version=$(sed -n 's/^project(VelaMira VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2 && exit 1; }

# The icon tool runs at build time, so it is built for this machine: the
# Linux build's when there is one ($BUILD_DIR, default build/), else its own.
linux_build=${BUILD_DIR:-build}
if [ -f "$linux_build/CMakeCache.txt" ] &&
  cmake --build "$linux_build" --target make_icons -j "$jobs" >/dev/null; then
  make_icons=$(cd "$linux_build/src/app" && pwd)/make_icons
else
  echo "== icon tool (Linux)"
  cmake -S . -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$out/host" --target make_icons -j "$jobs" >/dev/null
  make_icons=$out/host/src/app/make_icons
fi

# nlohmann-json is headers only: Debian's copy serves, seen from a folder of
# its own so that the rest of /usr/include stays out of the Windows build.
json="$out/nlohmann-json"
rm -rf "$json"
mkdir -p "$json/include" "$json/share/cmake"
cp -r /usr/include/nlohmann "$json/include/"
cp -r /usr/share/cmake/nlohmann_json "$json/share/cmake/"

echo "== VelaMira for Windows"
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
  cmake -S . -B "$out/cross" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/scripts/windows/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_PREFIX_PATH="$prefix;$json" -DCMAKE_FIND_ROOT_PATH="$prefix;$json" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DVELAMIRA_HOST_MAKE_ICONS="$make_icons" >/dev/null
cmake --build "$out/cross" --target velamira velamira-cli transdatro-check -j "$jobs"

name="VelaMira-$version-win64"
stage="$out/$name"
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats"
# Qt's project setup puts the Windows programs at the top of the build tree.
cp "$out/cross/velamira.exe" "$out/cross/velamira-cli.exe" "$out/cross/transdatro-check.exe" \
  "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$prefix/plugins/imageformats/qico.dll" "$stage/imageformats/" # the window icon

# The DLLs the programs and plugins load, found by following their imports
# through the folders that hold the Windows libraries; system DLLs are not
# in those folders and stay out.
dll_dirs=("$prefix/bin" "/usr/lib/gcc/$mingw/12-posix" "/usr/$mingw/lib" "/usr/$mingw/bin")
declare -A copied=()
copy_imports() {
  local dll dir found
  for dll in $($mingw-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -n "${copied[${dll,,}]:-}" ] && continue
    found=""
    for dir in "${dll_dirs[@]}"; do
      [ -f "$dir/$dll" ] && found="$dir/$dll" && break
    done
    [ -n "$found" ] || continue
    copied[${dll,,}]=1
    cp "$found" "$stage/"
    copy_imports "$found"
  done
}
# PROJ's and libzip's DLLs are loaded at run time, not imported: copied by
# name, with the DLLs they import in turn.
cp "$prefix"/bin/libproj_*.dll "$prefix"/bin/libzip*.dll "$stage/"
for f in "$stage"/*.exe "$stage"/libproj_*.dll "$stage"/libzip*.dll "$stage"/*/*.dll; do
  copy_imports "$f"
done
$mingw-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

# PROJ's database (platform-independent), the icons, the official grid and
# its licence beside the programs, where they look for them.
cp "$prefix/share/proj/proj.db" "$stage/"
cp "$out/cross/src/app/velamira.ico" "$out/cross/src/app"/icon_*.png "$stage/"
cp data/rom_grid3d_25.05.json data/ROMGEO-LICENSE.txt "$stage/"
cp packaging/windows/qt.conf "$stage/"
sed -e "s/{version}/$version/g" -e 's/$/\r/' packaging/windows/CITESTE.txt >"$stage/CITESTE.txt"
# The licence of every component that ships, with their index; checked
# before anything is packed.
bash scripts/windows/licences.sh "$stage" "$prefix" "$version"
python3 scripts/windows/check_licences.py "$stage"

echo "== $name.zip"
rm -f "$out/$name.zip"
(cd "$out" && zip -qr -X -9 "$name.zip" "$name")

# The installer's file lists: what it puts in and what its uninstaller takes
# out again, so nothing else in the folder is touched.
(
  cd "$stage"
  find . -type d | sort | while read -r d; do
    rel=${d#.}
    rel=${rel#/}
    echo "SetOutPath \"\$INSTDIR${rel:+\\${rel//\//\\}}\""
    find "$d" -maxdepth 1 -type f | sort | while read -r f; do
      echo "File \"$stage/${f#./}\""
    done
  done
  echo 'SetOutPath "$INSTDIR"'
) >"$stage.install.nsh"
(
  cd "$stage"
  find . -type f | sort | while read -r f; do
    rel=${f#./}
    echo "Delete \"\$INSTDIR\\${rel//\//\\}\""
  done
  find . -mindepth 1 -type d | sort -r | while read -r d; do
    rel=${d#./}
    echo "RMDir \"\$INSTDIR\\${rel//\//\\}\""
  done
) >"$stage.uninstall.nsh"

echo "== VelaMira-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DOUTFILE="$out/VelaMira-$version-setup.exe" packaging/windows/velamira.nsi
ls -l "$out/$name.zip" "$out/VelaMira-$version-setup.exe"
