#!/usr/bin/env bash
# Builds the libraries the web build links, once, into a cache folder:
#   SDL2 and Bullet from Debian's source packages (emscripten's own ports would download;
#   SDL2 through sdl2/CMakeLists.txt, which needs no probing),
#   Dear ImGui's sources (compiled into the game), GoogleTest from /usr/src/googletest,
#   and copies of the header-only libraries (nlohmann-json, stb, CLI11): a wasm include
#   path must never hold /usr/include, whose glibc headers break the build.
#   Then puppeteer-core for the browser test (it drives Debian's chromium; it downloads no browser).
# The cache is $WOBBLE_WEB_CACHE (default ~/.cache/wobble-web). A finished step leaves a stamp
# holding its inputs' versions, so running again does nothing until a version changes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${WOBBLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wobble-web}"
prefix="$cache/prefix"
jobs="${JOBS:-4}"
mkdir -p "$cache/src" "$cache/build" "$prefix/include" "$cache/stamps"
# Debian's emcc runs its JS optimizer with node, which needs Debian's node-acorn
# from /usr/share/nodejs; a node from elsewhere does not search that folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

say() { echo "web-deps: $*" >&2; }
candidate() { apt-cache policy "$1" | awk '/Candidate:/ {print $2}'; }
emcc_version() { emcc --version | sed -n 1p; }
stamp_ok() { [ -f "$cache/stamps/$1" ] && [ "$(cat "$cache/stamps/$1")" = "$2" ]; }
stamp() { echo "$2" > "$cache/stamps/$1"; }

# apt-get source needs deb-src entries; add them for the configured Debian archives when none exist.
ensure_deb_src() {
  if grep -rqs '^\(Types:.*deb-src\|deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  local src=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$src" ]; then
    echo "web-deps: no deb-src entry and no $src to derive one from; add a deb-src line for Debian 12" >&2
    exit 1
  fi
  local sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  say "adding deb-src entries (from $src) for apt-get source"
  sed 's/^Types: deb$/Types: deb-src/' "$src" | "${sudo[@]}" tee /etc/apt/sources.list.d/wobble-deb-src.sources >/dev/null
  "${sudo[@]}" apt-get update -q >&2
}

# Unpacks Debian source package $1 (the version of binary package $2) into $cache/src once;
# prints its folder.
source_dir() {
  local pkg=$1 ver dir
  ver=$(candidate "$2")
  dir=$(ls -d "$cache/src/$pkg"/*/ 2>/dev/null | head -1 || true)
  if [ -z "$dir" ] || ! stamp_ok "src-$pkg" "$ver"; then
    ensure_deb_src
    rm -rf "$cache/src/$pkg"; mkdir -p "$cache/src/$pkg"
    (cd "$cache/src/$pkg" && apt-get source -q "$pkg" >&2)
    dir=$(ls -d "$cache/src/$pkg"/*/ | head -1)
    stamp "src-$pkg" "$ver"
  fi
  echo "${dir%/}"
}

# CMake configure + build + install of one library for wasm.
emcmake_install() {
  local name=$1 srcdir=$2; shift 2
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$srcdir" -B "$cache/build/$name" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" > "$cache/build/$name.configure.log" 2>&1 \
    || { tail -30 "$cache/build/$name.configure.log" >&2; exit 1; }
  cmake --build "$cache/build/$name" -j "$jobs" > "$cache/build/$name.build.log" 2>&1 \
    || { tail -30 "$cache/build/$name.build.log" >&2; exit 1; }
  cmake --install "$cache/build/$name" > /dev/null
}

toolchain="$(emcc_version)"
# Every C++ library the game links is built with wasm exceptions, so that an exception can
# cross its frames (Bullet calls the game's contact callbacks).
eh_flags="-fwasm-exceptions"

sdl_src=$(source_dir libsdl2 libsdl2-dev)
key="$toolchain $(basename "$sdl_src") $(sha256sum "$here/sdl2/CMakeLists.txt" | cut -c1-16)"
if ! stamp_ok sdl2 "$key"; then
  say "building SDL2 ($(basename "$sdl_src")) for wasm"
  # Our own list of SDL's sources with SDL's emscripten settings (see sdl2/CMakeLists.txt):
  # SDL's CMake configure would spend minutes probing the compiler.
  rm -rf "$prefix/include/SDL2" "$prefix/lib/libSDL2.a" "$prefix/lib/cmake/SDL2"
  emcmake_install sdl2 "$here/sdl2" -DSDL_SOURCE_DIR="$sdl_src"
  stamp sdl2 "$key"
fi

bullet_src=$(source_dir bullet libbullet-dev)
key="$toolchain $(basename "$bullet_src") $eh_flags"
if ! stamp_ok bullet "$key"; then
  say "building Bullet ($(basename "$bullet_src")) for wasm"
  emcmake_install bullet "$bullet_src" -DCMAKE_CXX_FLAGS="$eh_flags" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EGL=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON
  stamp bullet "$key"
fi

gtest_ver=$(dpkg-query -W -f='${Version}' libgtest-dev)
key="$toolchain googletest $gtest_ver $eh_flags"
if ! stamp_ok googletest "$key"; then
  say "building GoogleTest $gtest_ver for wasm"
  emcmake_install googletest /usr/src/googletest -DCMAKE_CXX_FLAGS="$eh_flags" -Dgtest_disable_pthreads=ON \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  stamp googletest "$key"
fi

imgui_src=$(source_dir imgui libimgui-dev)
ln -sfn "$imgui_src" "$cache/src/imgui-current"

# Header-only libraries: copies in folders of their own.
key="$(dpkg-query -W -f='${Version} ' nlohmann-json3-dev libstb-dev libcli11-dev)"
if ! stamp_ok headers "$key"; then
  say "copying nlohmann-json, stb and CLI11 headers"
  rm -rf "$prefix/include/nlohmann" "$prefix/include/CLI" "$prefix/include/stb"
  cp -r /usr/include/nlohmann "$prefix/include/nlohmann"
  cp -r /usr/include/CLI "$prefix/include/CLI"
  mkdir -p "$prefix/include/stb"
  cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$prefix/include/stb/"
  stamp headers "$key"
fi

# The browser test's driver.
key="$(node --version) $(sha256sum "$here/../../tests/web/package-lock.json" | cut -c1-16)"
if ! stamp_ok puppeteer "$key"; then
  say "installing the browser test's node modules (puppeteer-core, no browser download)"
  mkdir -p "$cache/node"
  cp "$here/../../tests/web/package.json" "$here/../../tests/web/package-lock.json" "$cache/node/"
  (cd "$cache/node" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  stamp puppeteer "$key"
fi
say "ready in $cache"
