#!/usr/bin/env bash
# Installs the built game into a temporary folder as a package would, checks
# the desktop entry and the AppStream metadata with their validators, then
# runs the X window smoke test on the installed launcher, started from
# elsewhere: it must find its assets, show its window and exit 0.
# Then the same from a second, quick build whose data and program folders
# are given as absolute paths outside the prefix, which the launcher must
# take as they are.
#   install_check.sh BUILD_DIR X_PROBE
set -euo pipefail
build=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

# Relative folders, staged under DESTDIR as a package build does.
DESTDIR="$dest/staged" cmake --install "$build" --prefix /usr >/dev/null
usr=$dest/staged/usr
id=org.fizzmoor.Fizzmoor
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml"
for size in 64 128 256; do
  test -s "$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
test -s "$usr/share/icons/hicolor/scalable/apps/$id.svg"
test -s "$usr/share/fizzmoor/assets/fonts/OFL.txt"
test -s "$usr/share/man/man6/fizzmoor.6.gz"
for f in README.md copyright changelog.Debian.gz LICENSES/MIT.txt LICENSES/CC-BY-4.0.txt LICENSES/OFL-1.1.txt; do
  test -s "$usr/share/doc/fizzmoor/$f" || { echo "missing doc file $f"; exit 1; }
done
# From elsewhere: the launcher must find its own assets.
(cd / && "$here/smoke_xvfb.sh" "$usr/games/fizzmoor" "$probe" "$id")
# The launcher passes the player's arguments on, and a file named from the
# player's folder is found there, though the game runs in its data folder.
[ "$("$usr/games/fizzmoor" --version)" = "$("$build/fizzmoor" --version)" ]
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tests/fizzmoor_synctest" 600 1 "$dest/short.replay" >/dev/null
(cd "$dest" && "$usr/games/fizzmoor" --replay short.replay --check | grep -q '^replay: 600 frames, ')

# Absolute folders: a debug build of the program alone is enough.
abs=$dest/absolute
cmake -S "$source_dir" -B "$dest/build" -DCMAKE_BUILD_TYPE=Debug -DFIZZMOOR_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$abs/prefix" -DCMAKE_INSTALL_DATADIR="$abs/data" \
  -DCMAKE_INSTALL_LIBEXECDIR="$abs/programs" >/dev/null
cmake --build "$dest/build" -j2 --target fizzmoor packaging_files >/dev/null
cmake --install "$dest/build" >/dev/null
test -x "$abs/programs/fizzmoor/fizzmoor"
test -d "$abs/data/fizzmoor/assets"
(cd / && "$here/smoke_xvfb.sh" "$abs/prefix/games/fizzmoor" "$probe" "$id")
