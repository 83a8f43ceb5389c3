#!/usr/bin/env bash
# Builds the C libraries the runtime uses (zlib, libpng, FreeType, libjpeg) for the browser with
# Emscripten, from Debian's own source packages, so that the web build draws with the same code
# as the desktop. Installs into $1 (default build/web-deps) and is quick when that is done.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
prefix="${1:-$root/build/web-deps}"
stamp="$prefix/.complete-v2"
[[ -f "$stamp" ]] && exit 0

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
sudo=()
[[ "$(id -u)" -ne 0 ]] && sudo=(sudo)

# apt-get source needs a deb-src entry for the same suites as the binary packages.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "Adding a deb-src entry for Debian's source packages"
  src=/etc/apt/sources.list.d/zorvine-sources.sources
  # The main suites only: the security archive serves no sources here.
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    "${sudo[@]}" tee "$src" >/dev/null
  "${sudo[@]}" apt-get update -q
fi

work="$prefix/src"
mkdir -p "$work" "$prefix"
cd "$work"
fetch() {  # fetch PACKAGE: unpacked source folder name on stdout
  local pkg="$1"
  if ! ls -d "$pkg"-*/ >/dev/null 2>&1; then
    apt-get source -q --download-only "$pkg" >/dev/null
    local dsc
    dsc="$(ls "$pkg"_*.dsc | head -n 1)"
    dpkg-source --no-check -x "$dsc" >/dev/null
  fi
  ls -d "$pkg"-*/ | head -n 1
}

jobs="$(nproc)"
cmake_lib() {  # cmake_lib SOURCE_DIR NAME [cmake args...]
  local srcdir="$work/${1%/}" name="$2"
  shift 2
  emcmake cmake -S "$srcdir" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$work/build-$name" -j"$jobs" >/dev/null
  cmake --install "$work/build-$name" >/dev/null
}

echo "Building zlib, libpng, FreeType and libjpeg for the web into $prefix"
zlib="$(fetch zlib)"
# Debian's zlib source drops the Windows resources its CMake file names: use its own configure.
(cd "$work/$zlib" && emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
  emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)

png="$(fetch libpng1.6)"
cmake_lib "$png" png -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

ft="$(fetch freetype)"
cmake_lib "$ft" freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

jpeg="$(fetch libjpeg-turbo)"
# Emscripten's try-compile misreads the size of size_t (wasm32: 4 bytes); say it outright.
cmake_lib "$jpeg" jpeg -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DSIZE_T=4 -DUNSIGNED_LONG=4

# nlohmann-json is header-only: the desktop's copy serves, with its CMake package beside it.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

touch "$stamp"
echo "Web libraries ready in $prefix"
