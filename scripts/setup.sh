#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds VelaMira and then
#   scripts/setup.sh run    starts the program
#   scripts/setup.sh test   runs every test
#   scripts/setup.sh package  builds the Debian package $BUILD_DIR/velamira_*.deb
#   scripts/setup.sh windows  builds the Windows zip and installer in build-win/
#                             (scripts/windows/build.sh)
#   scripts/setup.sh windows-tools  only installs what the Windows build needs
#                             (CI then builds its libraries beside the tests)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libproj-dev proj-data proj-bin libzip-dev libpugixml-dev zlib1g-dev
  nlohmann-json3-dev
  qt6-translations-l10n
  googletest libgtest-dev libbenchmark-dev
  fonts-noto-color-emoji fonts-noto-core fonts-noto-mono fonts-dejavu-core
  python3 python3-ezdxf python3-xlib
  xvfb xauth x11-utils xdotool xclip
  desktop-file-utils appstream dpkg-dev file
  locales time
  clang libclang-rt-14-dev llvm clang-format
  gdal-bin # the yardstick of bench_dxf_kml only, never linked
)

# The Windows build: the MinGW-w64 cross compiler (posix threads, for
# std::thread), zlib for it, SQLite's tclsh, NSIS, and Wine for its checks.
if [ "${1:-}" = windows ] || [ "${1:-}" = windows-tools ]; then
  PACKAGES+=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev ninja-build
    tcl sqlite3 dpkg-dev zip unzip nsis wine imagemagick x11-apps
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = windows ] || [ "${1:-}" = windows-tools ]; then
  # The libraries are built from Debian's source packages, which apt lists
  # only with deb-src entries: the same archive as the binary ones.
  if ! apt-get source --download-only --print-uris qt6-base >/dev/null 2>&1; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >/etc/apt/sources.list.d/velamira-deb-src.sources
    apt-get update -qq
  fi
  [ "$1" = windows-tools ] && exit 0
  exec bash scripts/windows/build.sh
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

case "${1:-run}" in
  run)
    exec "$BUILD_DIR/src/app/velamira"
    ;;
  test)
    cd "$BUILD_DIR"
    ctest --output-on-failure -j "$(nproc)"
    ;;
  package)
    cd "$BUILD_DIR"
    rm -f velamira_*.deb
    cpack -G DEB
    ;;
  *)
    echo "usage: $0 run|test|package|windows|windows-tools" >&2
    exit 2
    ;;
esac
