#!/usr/bin/env bash
# Installs the built game into a temporary folder as a package would, checks
# the desktop entry and the AppStream metadata with their validators, then
# runs the X window smoke test on the installed launcher, started from
# elsewhere: it must find its assets, show its window and exit 0.
#   install_check.sh BUILD_DIR CLOSE_WINDOW
set -euo pipefail
build=$1
closer=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
id=org.fizzmoor.Fizzmoor
desktop-file-validate "$dest/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$dest/usr/share/metainfo/$id.metainfo.xml"
for size in 64 128 256; do
  test -s "$dest/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
test -s "$dest/usr/share/icons/hicolor/scalable/apps/$id.svg"
test -s "$dest/usr/share/fizzmoor/assets/fonts/OFL.txt"
# From elsewhere: the launcher must find its own assets.
cd /
"$(dirname "$0")/smoke_xvfb.sh" "$dest/usr/bin/fizzmoor" "$closer"
