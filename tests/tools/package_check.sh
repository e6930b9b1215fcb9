#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks what it holds:
# the launcher, the program, the assets, the desktop entry, and dependencies
# on the SDL2 runtime libraries.
#   package_check.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0; do
  grep -q "$lib" <<<"$depends" || { echo "missing dependency $lib in: $depends"; exit 1; }
done
files=$(dpkg-deb -c "$deb")
for f in ./usr/bin/fizzmoor ./usr/libexec/fizzmoor/fizzmoor ./usr/share/fizzmoor/assets/images/fizzmoor.png \
         ./usr/share/applications/org.fizzmoor.Fizzmoor.desktop ./usr/share/metainfo/org.fizzmoor.Fizzmoor.metainfo.xml; do
  grep -q " $f\$" <<<"$files" || { echo "missing $f"; exit 1; }
done
echo "$(basename "$deb"): Depends: $depends"
