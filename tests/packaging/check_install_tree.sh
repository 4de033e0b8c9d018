#!/usr/bin/env bash
# `cmake --install` into an empty prefix: the programs in bin, the icons in
# the icon theme and in share/velamira (where the installed program finds
# them), the desktop files; no test file and no path of the build or source
# tree anywhere in it.
set -u
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$prefix.list"
expected=(bin/velamira bin/velamira-cli bin/transdatro-check
  share/applications/ro.orvanta.VelaMira.desktop
  share/metainfo/ro.orvanta.VelaMira.metainfo.xml
  share/velamira/rom_grid3d_25.05.json share/velamira/ROMGEO-LICENSE.txt
  share/doc/velamira/copyright)
for size in 16 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/velamira.png" "share/velamira/icon_$size.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) "$prefix.list" || fail "the install tree differs (< expected, > installed)"
rm -f "$prefix.list"

# The national grid ships unmodified, and the installed programs find it.
for file in rom_grid3d_25.05.json ROMGEO-LICENSE.txt; do
  cmp -s "$source/data/$file" "$prefix/share/velamira/$file" || fail "$file is not the repository's"
done
official=$(printf 'C 46.5575817 26.9807908\n' | "$prefix/bin/velamira-cli" convert --to stereo70 2>/dev/null)
[ "$official" = "C 651967.607 563892.154" ] || fail "the installed velamira-cli gave: $official"

for dir in "$build" "$source"; do
  found=$(grep -rlaF "$(cd "$dir" && pwd)" "$prefix")
  [ -z "$found" ] || fail "build path $dir in: $found"
done
for program in velamira velamira-cli transdatro-check; do
  rpath=$(readelf -d "$prefix/bin/$program" | grep -E 'RPATH|RUNPATH')
  [ -z "$rpath" ] || fail "$program keeps a run path: $rpath"
done
exit $status
