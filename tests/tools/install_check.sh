#!/usr/bin/env bash
# Installs the built game into a temporary folder as a package would, checks
# the desktop entry and the AppStream metadata with their validators, then
# starts the installed launcher from elsewhere in a real X window (Xvfb) and
# closes it with its close button: it must find its assets and exit 0.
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
cd /
inner=$(mktemp)
cat >"$inner" <<INNER
SDL_AUDIODRIVER=dummy "$dest/usr/bin/fizzmoor" &
pid=\$!
"$closer" Fizzmoor 10 1 || { kill \$pid; exit 1; }
status=0
wait \$pid || status=\$?
echo "installed game exited with \$status"
exit \$status
INNER
unset SDL_VIDEODRIVER
timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash "$inner"
