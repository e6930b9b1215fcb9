#!/usr/bin/env bash
# Installs the Debian packages Fizzmoor needs, and only those that are
# missing: with nothing missing it is quick and touches nothing.
#   tools/setup.sh play    what building and playing needs
#   tools/setup.sh test    that, plus what the tests need
#   tools/setup.sh bench     that, plus the benchmark library
#   tools/setup.sh valgrind  that, plus valgrind
#   tools/setup.sh web       what ./web.sh needs to build the game for the browser
#                            (Emscripten, the source packages' tools, zip) and
#                            to play it in a real browser (Chromium, npm)
#   tools/setup.sh assets    what tools/make_assets.sh needs to redraw the pictures,
#                            sounds and fonts (a maintainer's tool, not the tests')
set -euo pipefail

profile=${1:-play}
packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev libjpeg62-turbo-dev libenet-dev)
case "$profile" in
  play) ;;
  test) packages+=(googletest libgtest-dev xvfb xauth x11-utils libxtst-dev weston xwayland libegl-mesa0 libgl1-mesa-dri netpbm python3-pil openbox desktop-file-utils libglib2.0-bin time
                  appstream dpkg-dev file lintian man-db reuse) ;;
  bench) packages+=(googletest libgtest-dev xvfb xauth weston xwayland openbox libbenchmark-dev time) ;;
  valgrind) packages+=(googletest libgtest-dev xvfb xauth valgrind) ;;
  web) packages=(cmake make python3 emscripten dpkg-dev zip chromium)
       command -v npm >/dev/null || packages+=(npm) ;;
  assets) packages=(python3 librsvg2-bin imagemagick sox espeak-ng python3-fonttools)
          # npm may come with a Node.js from elsewhere; Debian's only when there is none
          command -v npm >/dev/null || packages+=(npm) ;;
  *) echo "usage: $0 play|test|bench|valgrind|web|assets" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
