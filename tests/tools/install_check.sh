#!/usr/bin/env bash
# Installs the built game into a temporary folder as a package would, checks
# the desktop entry and the AppStream metadata with their validators, then
# runs the X window smoke test on the installed launcher, started from
# elsewhere: it must find its assets, show its window and exit 0.
# Then the same from a second, quick build whose data and program folders
# are given as absolute paths outside the prefix, which the launcher must
# take as they are; then from that build with the launcher in bin/, installed
# to a prefix named only at install time; then with the launcher's folder
# absolute. In every layout the desktop entry's Exec is the installed
# launcher's full path, and (where the install is real, not staged) the
# menu's way of starting it, GLib's `gio launch`, with a PATH that has no
# games/ in it, starts the game.
#   install_check.sh BUILD_DIR X_PROBE
set -euo pipefail
build=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

# The desktop entry in `applications`, its Exec the launcher `launcher`.
check_exec() {
  local applications=$1 launcher=$2
  local entry=$applications/$id.desktop
  desktop-file-validate "$entry"
  local want=$launcher
  # A path with a space goes in double quotes.
  [[ $launcher == *" "* ]] && want="\"$launcher\""
  local got
  got=$(sed -n 's/^Exec=//p' "$entry")
  [[ $got == "$want" ]] || { echo "desktop entry's Exec is '$got', not '$want'"; exit 1; }
}

# Starts the game from the desktop entry as a menu does, with systemd's PATH
# (no games/ in it), under Xvfb: its window must show, and close.
start_from_menu() {
  local entry=$1
  local inner
  inner=$(mktemp)
  cat >"$inner" <<INNER
set -u
env -i HOME=/nonexistent PATH=/usr/bin:/bin DISPLAY=\$DISPLAY XAUTHORITY=\$XAUTHORITY SDL_AUDIODRIVER=dummy \\
  gio launch "$entry" || exit 1
"$probe" Fizzmoor wait 20 sleep 0.5 >/dev/null || { echo "the menu entry started no game"; exit 1; }
pid=\$(xprop -name Fizzmoor _NET_WM_PID | sed -n 's/.* = //p')
[[ \$(readlink /proc/\$pid/exe) == */fizzmoor ]] || { echo "the window is not the game's"; exit 1; }
"$probe" Fizzmoor wait 5 close >/dev/null
for _ in \$(seq 100); do kill -0 \$pid 2>/dev/null || exit 0; sleep 0.1; done
echo "the game did not close"
kill \$pid
exit 1
INNER
  timeout 60 xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash "$inner"
  local status=$?
  rm -f "$inner"
  return $status
}

# Relative folders, staged under DESTDIR as a package build does.
DESTDIR="$dest/staged" cmake --install "$build" --prefix /usr >/dev/null
usr=$dest/staged/usr
id=org.fizzmoor.Fizzmoor
check_exec "$usr/share/applications" /usr/games/fizzmoor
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
(cd "$source_dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tests/fizzmoor_synctest" 600 1 "$dest/short.replay" >/dev/null)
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
check_exec "$abs/data/applications" "$abs/prefix/games/fizzmoor"
start_from_menu "$abs/data/applications/$id.desktop"

# The launcher with the other programs, in bin/, under a prefix (with a
# space in it) given only at install time.
cmake -S "$source_dir" -B "$dest/build" -DCMAKE_INSTALL_BINDIR=bin -DCMAKE_INSTALL_DATADIR=share \
  -DCMAKE_INSTALL_LIBEXECDIR=libexec >/dev/null
cmake --build "$dest/build" -j2 --target fizzmoor packaging_files >/dev/null
spaced="$dest/a prefix"
cmake --install "$dest/build" --prefix "$spaced" >/dev/null
(cd / && "$here/smoke_xvfb.sh" "$spaced/bin/fizzmoor" "$probe" "$id")
check_exec "$spaced/share/applications" "$spaced/bin/fizzmoor"
start_from_menu "$spaced/share/applications/$id.desktop"

# The launcher's folder absolute too (the launcher then knows the prefix
# from the build's settings, so none is given at install time).
cmake -S "$source_dir" -B "$dest/build" -DCMAKE_INSTALL_BINDIR="$abs/launchers" \
  -DCMAKE_INSTALL_PREFIX="$abs/third" >/dev/null
cmake --build "$dest/build" -j2 --target fizzmoor packaging_files >/dev/null
cmake --install "$dest/build" >/dev/null
check_exec "$abs/third/share/applications" "$abs/launchers/fizzmoor"
start_from_menu "$abs/third/share/applications/$id.desktop"
