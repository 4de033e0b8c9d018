#!/usr/bin/env bash
# Writes licente/ into the portable folder: for every component that ships,
# a folder with its licence texts, and licente/LICENTE.txt, the index that
# names each component's version, licence, files and source. The libraries
# built from Debian's source packages bring their texts in the prefix
# (build_deps.sh); the MinGW runtime and zlib come from Debian's binary
# packages, whose copyright files are their licences. A DLL of no known
# component stops the build: nothing ships without its licence.
#   licences.sh STAGE PREFIX VERSION
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
stage=$1 prefix=$2 version=$3
out="$stage/licente"
rm -rf "$out"
mkdir -p "$out"
cp -r "$prefix/licences"/. "$out/"

source_of() { # Debian source package name: "name version" as it was built
  sed -n "s/^$1_\(.*\)$/$1 \1/p" "$prefix/sources.txt"
}
upstream() { # Debian version -> upstream version
  local v=${1#*:}
  v=${v%-*}
  echo "${v%+dfsg*}"
}

# The DLLs beside the programs, by component.
declare -A files=()
add_file() { files[$1]="${files[$1]:-} $2"; }
declare -A deb_package=()
while read -r rel; do
  name=$(basename "$rel")
  case "$name" in
    Qt6*.dll | qwindows.dll | qwindowsvistastyle.dll | qico.dll) add_file qtbase "$rel" ;;
    libproj_*.dll) add_file proj "$rel" ;;
    sqlite3.dll) add_file sqlite "$rel" ;;
    libzip.dll) add_file libzip "$rel" ;;
    libpugixml.dll) add_file pugixml "$rel" ;;
    *)
      # Copied from the cross compiler's folders: the Debian package that
      # holds it names the component.
      path=$(find /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32 \
        -name "$name" -print -quit)
      package=$(dpkg -S "$path" 2>/dev/null | cut -d: -f1 | head -1 || true)
      case "$package" in
        gcc-mingw-w64-x86-64-posix-runtime) component=gcc-runtime ;;
        mingw-w64-x86-64-dev) component=winpthreads ;;
        libz-mingw-w64) component=zlib ;;
        *) echo "licences: no known licence for $rel (${package:-no package})" >&2 && exit 1 ;;
      esac
      deb_package[$component]=$package
      add_file "$component" "$rel"
      ;;
  esac
done < <(cd "$stage" && find . -name '*.dll' | sed 's|^\./||' | sort)

from_debian() { # component, package: its copyright file, version and source
  mkdir -p "$out/$1"
  cp "/usr/share/doc/$2/copyright" "$out/$1/debian-copyright.txt"
}
for component in "${!deb_package[@]}"; do
  from_debian "$component" "${deb_package[$component]}"
done
# The GCC runtime's copyright file points to GPL-3, which Windows lacks.
[ -d "$out/gcc-runtime" ] && cp /usr/share/common-licenses/GPL-3 "$out/gcc-runtime/GPL-3.0.txt"
from_debian nlohmann-json nlohmann-json3-dev
mkdir -p "$out/romgeo"
cp data/ROMGEO-LICENSE.txt "$out/romgeo/"
# How Qt was configured, for whoever rebuilds it to replace its DLLs.
sed -n '/^QT_FLAGS=(/,/^)/p' "$here/build_deps.sh" | sed '1d;$d' | tr -s ' ' '\n' |
  sed '/^$/d' >"$out/qtbase/build-options.txt"

deb_version() { dpkg-query -W -f='${Version}' "$1"; }
deb_source() { dpkg-query -W -f='${source:Package} ${source:Version}' "$1"; }
entry() { # title, licence, folder, files, source
  printf '%s\n  Licență:  %s\n  Texte:    licente/%s/\n  Fișiere:  %s\n  Sursa:    %s\n\n' "$@"
}
debian_source() { echo "pachetul sursă Debian $1 (apt-get source ${1/ /=})"; }

qt_source=$(source_of qt6-base)
{
  printf 'VelaMira %s: componentele livrate și licențele lor\n\n' "$version"
  printf 'VelaMira © 2026 VelaMira, toate drepturile rezervate (vezi „Ajutor” → „Copyright”).\n'
  printf 'Bibliotecile de mai jos sunt ale autorilor lor; fiecare are aici un folder\n'
  printf 'cu textul licenței ei. Sursele sunt pachetele sursă Debian 12 numite, cu\n'
  printf 'exact acele versiuni (apt-get source, sau snapshot.debian.org).\n\n'
  entry "Qt $(upstream "${qt_source#* }") (qtbase: Core, Gui, Widgets)" \
    "LGPL-3.0-only (cu GPL-3.0, la care trimite); piesele incluse în Qt (HarfBuzz, FreeType, PCRE2, libpng, double-conversion) au licențele lor, în același folder" \
    qtbase "${files[qtbase]# }" "$(debian_source "$qt_source")"
  printf '  Qt se folosește în condițiile LGPL v3. Fișierele Qt de mai sus se pot\n'
  printf '  înlocui cu alte versiuni compatibile, construite de dumneavoastră din\n'
  printf '  aceeași sursă sau dintr-una modificată (opțiunile folosite aici sunt în\n'
  printf '  licente/qtbase/build-options.txt): programul le încarcă din folderul lui.\n\n'
  for c in proj:PROJ:MIT sqlite:SQLite:"domeniu public" libzip:libzip:BSD-3-Clause pugixml:pugixml:MIT; do
    IFS=: read -r folder title licence <<<"$c"
    case "$folder" in sqlite) package=sqlite3 ;; *) package=$folder ;; esac
    src=$(source_of "$package")
    entry "$title $(upstream "${src#* }")" "$licence" "$folder" "${files[$folder]# }" "$(debian_source "$src")"
  done
  if [ -n "${deb_package[gcc-runtime]:-}" ]; then
    p=${deb_package[gcc-runtime]}
    entry "libstdc++ și libgcc (GCC $(upstream "$(deb_version "$p")" | cut -d+ -f1), MinGW-w64)" \
      "GPL-3.0-or-later cu GCC Runtime Library Exception 3.1 (textul ei în debian-copyright.txt)" \
      gcc-runtime "${files[gcc-runtime]# }" "$(debian_source "$(deb_source "$p")"), pachetul binar $p $(deb_version "$p")"
  fi
  if [ -n "${deb_package[winpthreads]:-}" ]; then
    p=${deb_package[winpthreads]}
    entry "winpthreads (MinGW-w64 $(upstream "$(deb_version "$p")"))" "MIT și BSD-3-Clause" \
      winpthreads "${files[winpthreads]# }" "$(debian_source "$(deb_source "$p")"), pachetul binar $p $(deb_version "$p")"
  fi
  if [ -n "${deb_package[zlib]:-}" ]; then
    p=${deb_package[zlib]}
    entry "zlib $(upstream "$(deb_version "$p")")" Zlib zlib "${files[zlib]# }" \
      "$(debian_source "$(deb_source "$p")"), pachetul binar $p $(deb_version "$p")"
  fi
  p=nlohmann-json3-dev
  entry "nlohmann-json $(upstream "$(deb_version "$p")")" MIT nlohmann-json \
    "niciunul: inclus în programe la compilare" "$(debian_source "$(deb_source "$p")")"
  entry "Grila RomGEO rom_grid3d_25.05.json (CNC, versiunea 25.05)" \
    "CC BY-ND 4.0 (Creative Commons Atribuire-FărăDerivate 4.0), livrată nemodificată" \
    romgeo "rom_grid3d_25.05.json" "romgeo.ro/grids, Centrul Național de Cartografie"
} | sed 's/$/\r/' >"$out/LICENTE.txt"
