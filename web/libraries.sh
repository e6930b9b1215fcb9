#!/usr/bin/env bash
# Builds the libraries the browser build of Fizzmoor links, for WebAssembly,
# from Debian's own source packages (patches applied, as Debian builds them):
# zlib, libpng, libjpeg-turbo, FreeType, HarfBuzz, SDL2, SDL2_image,
# SDL2_ttf and SDL2_mixer (WAV only). Emscripten's own ports would download
# their sources while building; these come through apt alone.
#
#   web/libraries.sh CACHE
#
# CACHE/prefix receives the headers and the static libraries. A finished
# build leaves CACHE/prefix/stamp naming the source packages and this
# script's own hash; when the stamp still matches, nothing is done.
#
# The sources come through a private apt set-up in CACHE/apt that reads the
# machine's own package sources as source entries (deb-src): /etc/apt is
# only read, never changed.
set -euo pipefail

cache=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$cache/prefix
jobs=${JOBS:-$(nproc)}
packages=(zlib libpng1.6 libjpeg-turbo freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer)

# ---- the private apt set-up

apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
rm -f "$apt_dir"/sources.list.d/*
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -e "$f" ]] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -e "$f" ]] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list.d/machine.list"
done
apt_options=(
  -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)" -o "Acquire::Languages=none"
)

# The versions of a source package that the lists offer, newest first.
source_versions() {
  apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null |
    awk '/^Version:/ {print $2}' | sort -Vru | paste -sd' ' -
}

echo "web libraries: reading Debian's source package lists"
if ! apt-get "${apt_options[@]}" -qq update && [[ -f "$prefix/stamp" ]]; then
  # Offline: what was built before stays, whatever Debian has now.
  echo "web libraries: cannot read the lists; keeping the libraries in $prefix"
  exit 0
fi
want=$(for p in "${packages[@]}"; do echo "$p $(source_versions "$p")"; done
       echo "script $(sha256sum "$0" | cut -c1-16)"
       echo "emscripten $(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null || echo unknown)")
if grep -q ' $' <<<"$want"; then
  echo "web libraries: no source package found for: $(grep ' $' <<<"$want" | tr '\n' ' ')" >&2
  exit 1
fi
if [[ -f "$prefix/stamp" && "$(cat "$prefix/stamp")" == "$want" ]]; then
  echo "web libraries: up to date in $prefix"
  exit 0
fi

rm -rf "$prefix" "$cache/src"
mkdir -p "$prefix/include" "$prefix/lib" "$cache/src"
src=$cache/src

# Fetches one source package into a folder of its own and gives the
# unpacked tree: the newest version the lists offer, or when a mirror no
# longer holds its files, the next newest.
fetch() {
  mkdir -p "$src/$1"
  local version
  for version in $(source_versions "$1"); do
    if (cd "$src/$1" && apt-get "${apt_options[@]}" -qq source "$1=$version" >>fetch.log 2>&1); then
      echo "web libraries: $1 $version" >&2
      find "$src/$1" -mindepth 1 -maxdepth 1 -type d | head -1
      return
    fi
  done
  cat "$src/$1/fetch.log" >&2
  exit 1
}

# Every library alike: WebAssembly's own exception handling and
# setjmp/longjmp (the pictures' decoders report errors through longjmp, the
# game's own code through C++ exceptions), optimised as the game is. The
# optimisation goes in the release flags only, so that the many small test
# programs the configure steps link stay quick.
export CFLAGS="-fwasm-exceptions -sSUPPORT_LONGJMP=wasm"
export CXXFLAGS="$CFLAGS"
export EM_NODE_JS=/usr/bin/node
export NODE_PATH=/usr/share/nodejs
export EMCC_SKIP_SANITY_CHECK=1
optimised="-O2 -DNDEBUG"

# Configures, builds and installs one library with CMake: the folder, then
# CMake options.
cmake_build() {
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS_RELEASE="$optimised" -DCMAKE_CXX_FLAGS_RELEASE="$optimised" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$dir/_build" -j"$jobs"
  cmake --install "$dir/_build"
}

zlib() {
  local dir
  dir=$(fetch zlib)
  # zlib's own configure script (its CMake build fails on this tarball).
  (cd "$dir" && CFLAGS="$CFLAGS -O2" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j"$jobs" libz.a && emmake make install)
}

libpng() {
  local dir
  dir=$(fetch libpng1.6)
  cmake_build "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

libjpeg() {
  local dir
  dir=$(fetch libjpeg-turbo)
  emcmake cmake -S "$dir" -B "$dir/_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$optimised" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
  # CMake's size probe misreads WebAssembly's size_t (it wrote 9); it is 4.
  sed -i 's/^#define SIZEOF_SIZE_T .*/#define SIZEOF_SIZE_T  4/' "$dir/_build/jconfigint.h"
  grep -q '^#define SIZEOF_SIZE_T  4$' "$dir/_build/jconfigint.h"
  # The library alone: none of the command-line tools.
  cmake --build "$dir/_build" -j"$jobs" --target jpeg-static
  cp "$dir/_build/libjpeg.a" "$prefix/lib/"
  cp "$dir/jpeglib.h" "$dir/jmorecfg.h" "$dir/jerror.h" "$dir/_build/jconfig.h" "$prefix/include/"
}

freetype() {
  local dir
  dir=$(fetch freetype)
  # Its gzip support against the zlib above: left to itself, FreeType
  # compiles in a copy of its own, whose symbols clash with zlib's.
  cmake_build "$dir" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# Text shaping as Debian's SDL2_ttf does it (with HarfBuzz), so that every
# label is laid out exactly as on the desktop, kerning included.
harfbuzz() {
  local dir
  dir=$(fetch harfbuzz)
  cmake_build "$dir" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}

# SDL for the browser: video on the page's canvas, sound through the page's
# audio, gamepads through its gamepad API. No threads (a page has none
# unless its site isolates it), and none of the parts the game leaves
# unused (SDL's renderer: the game draws in its own picture).
sdl2() {
  local dir
  dir=$(fetch libsdl2)
  cmake_build "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
}

sdl_options=(-DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2_INCLUDE_DIR="$prefix/include/SDL2")

sdl2_image() {
  local dir
  dir=$(fetch libsdl2-image)
  cmake_build "$dir" "${sdl_options[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

sdl2_ttf() {
  local dir
  dir=$(fetch libsdl2-ttf)
  cmake_build "$dir" "${sdl_options[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -Dharfbuzz_LIBRARY="$prefix/lib/libharfbuzz.a" -Dharfbuzz_INCLUDE_PATH="$prefix/include/harfbuzz"
}

# The mixer plays WAV alone: every sound of the game is one.
sdl2_mixer() {
  local dir
  dir=$(fetch libsdl2-mixer)
  cmake_build "$dir" "${sdl_options[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_WAVPACK=OFF
}

# Runs the named steps side by side, each with its own log; all must pass.
# Their configure steps mostly wait on one small test program after
# another, so two cores do two of them at once.
together() {
  local steps=("$@") pids=() i failed=0
  for i in "${!steps[@]}"; do
    echo "web libraries: ${steps[$i]}"
    ("${steps[$i]}") >"$cache/${steps[$i]}.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!steps[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "web libraries: ${steps[$i]} failed; the end of $cache/${steps[$i]}.log:" >&2
      tail -40 "$cache/${steps[$i]}.log" >&2
      failed=1
    fi
  done
  return $failed
}

# SDL (the longest to configure) beside the picture and font libraries,
# then its three companions, which need them all.
pictures_and_fonts() {
  zlib
  libpng
  libjpeg
  freetype
  harfbuzz
}
together sdl2 pictures_and_fonts
together sdl2_image sdl2_ttf sdl2_mixer

echo "$want" >"$prefix/stamp"
echo "web libraries: done: $(cd "$prefix/lib" && ls -- *.a | tr '\n' ' ')"
