#!/usr/bin/env bash
# The libraries of the browser build, made once from Debian's source packages into build/web-deps/prefix:
# Bullet (its four libraries), SQLite (the amalgamation), FreeType, stb's implementations, and folders holding only
# the headers of the header-only libraries (glm, nlohmann-json, stb, fmt). Each library is made again only when its
# stamp is missing, so a second `./run web` goes straight to the game.
# Emscripten's ports would download their sources, which fails offline; its OpenAL (over WebAudio) and WebGL2 are
# built in.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
DEPS=$ROOT/build/web-deps
PREFIX=$DEPS/prefix
SRC=$DEPS/src
STAMPS=$DEPS/stamps
JOBS=${WEB_JOBS:-6}
export NODE_PATH=/usr/share/nodejs
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$PREFIX/lib/cmake" "$SRC" "$STAMPS"

# The flags every library is built with, whatever the game's preset: the debug game still links optimised libraries.
CFLAGS_DEPS="-O2"

say() { echo "web-deps: $*"; }

# The source package's folder (fetched with apt-get source when missing).
source_dir() {
  local pkg=$1 dir
  dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -n 1)
  if [ -z "$dir" ]; then
    # To stderr: the caller takes this function's output as the folder's path.
    say "fetching the source package $pkg" >&2
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1) || { echo "apt-get source $pkg failed" >&2; exit 1; }
    dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "no source folder for $pkg in $SRC" >&2; exit 1; }
  echo "$dir"
}

# write_pc NAME DESCRIPTION VERSION CFLAGS LIBS: a pkg-config file for a library of the prefix.
write_pc() {
  {
    echo "Name: $1"
    echo "Description: $2"
    echo "Version: $3"
    if [ -n "$4" ]; then echo "Cflags: $4"; fi
    if [ -n "$5" ]; then echo "Libs: $5"; fi
  } >"$PREFIX/lib/pkgconfig/$1.pc"
}

build_headers() {
  [ -f "$STAMPS/headers" ] && return 0
  say "header-only libraries"
  # Only the libraries' own folders: the compiler never sees the rest of /usr/include.
  for lib in glm nlohmann stb fmt; do
    [ -d "/usr/include/$lib" ] || { echo "/usr/include/$lib is missing (./run setup installs it)" >&2; exit 1; }
    rm -rf "${PREFIX:?}/include/$lib"
    cp -r "/usr/include/$lib" "$PREFIX/include/$lib"
  done
  mkdir -p "$PREFIX/lib/cmake/glm" "$PREFIX/lib/cmake/nlohmann_json"
  cat >"$PREFIX/lib/cmake/glm/glmConfig.cmake" <<EOF
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$PREFIX/include")
EOF
  cat >"$PREFIX/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$PREFIX/include")
EOF
  write_pc fmt "fmt in header-only mode" 9 "-I$PREFIX/include -DFMT_HEADER_ONLY=1" ""
  write_pc openal "Emscripten's OpenAL over WebAudio" 1.1 "" "-lopenal"
  touch "$STAMPS/headers"
}

# Debian's libstb ships the implementations compiled; here they are compiled once into libstb.a.
build_stb() {
  [ -f "$STAMPS/stb" ] && return 0
  say "stb"
  local dir=$DEPS/build/stb
  mkdir -p "$dir"
  cat >"$dir/stb.c" <<'EOF'
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
EOF
  emcc $CFLAGS_DEPS -I"$PREFIX/include" -c "$dir/stb.c" -o "$dir/stb.o"
  emar rcs "$PREFIX/lib/libstb.a" "$dir/stb.o"
  write_pc stb "stb's single-file libraries" 1 "-I$PREFIX/include -I$PREFIX/include/stb" "-L$PREFIX/lib -lstb"
  touch "$STAMPS/stb"
}

build_sqlite() {
  [ -f "$STAMPS/sqlite" ] && return 0
  local src
  src=$(source_dir sqlite3 sqlite3-)
  say "sqlite (amalgamation from $(basename "$src"))"
  local dir=$DEPS/build/sqlite
  mkdir -p "$dir"
  if [ ! -f "$dir/sqlite3.c" ]; then
    # The amalgamation is made by the source's own makefile, with the host's compiler and tclsh.
    (cd "$dir" && "$src/configure" --disable-tcl >/dev/null && make -j"$JOBS" sqlite3.c >/dev/null)
  fi
  # One thread, no extensions loaded from files: what the browser offers.
  emcc $CFLAGS_DEPS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$dir/sqlite3.c" -o "$dir/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$dir/sqlite3.o"
  cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$PREFIX/include/"
  write_pc sqlite3 "SQLite amalgamation" 3 "-I$PREFIX/include" "-L$PREFIX/lib -lsqlite3"
  touch "$STAMPS/sqlite"
}

build_bullet() {
  [ -f "$STAMPS/bullet" ] && return 0
  local src
  src=$(source_dir bullet bullet-)
  say "bullet ($(basename "$src"))"
  emcmake cmake -S "$src" -B "$DEPS/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_DEPS" -DCMAKE_CXX_FLAGS_RELEASE="$CFLAGS_DEPS" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF >/dev/null
  cmake --build "$DEPS/build/bullet" -j "$JOBS" --target BulletSoftBody BulletDynamics BulletCollision LinearMath >/dev/null
  # The headers and libraries where CMake's FindBullet looks: include/bullet and lib.
  mkdir -p "$PREFIX/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
  for lib in BulletSoftBody BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$DEPS/build/bullet" -name "lib$lib.a" | head -n 1)" "$PREFIX/lib/"
  done
  touch "$STAMPS/bullet"
}

build_freetype() {
  [ -f "$STAMPS/freetype" ] && return 0
  local src
  src=$(source_dir freetype freetype-)
  say "freetype ($(basename "$src"))"
  # The game reads TrueType fonts and strokes their outlines: no compressed fonts, PNG glyphs or shaping.
  emcmake cmake -S "$src" -B "$DEPS/build/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_DEPS" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$DEPS/build/freetype" -j "$JOBS" --target install >/dev/null
  touch "$STAMPS/freetype"
}

build_headers
build_stb
build_sqlite
build_bullet
build_freetype
say "ready in $PREFIX"
