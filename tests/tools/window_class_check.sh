#!/usr/bin/env bash
# Starts the game in a real X window (under Xvfb) and checks that the
# window's class is the desktop entry's StartupWMClass, which must be the
# desktop entry's id (the Wayland app id is set to the same name), so that
# docks and task bars match the running game to its menu entry and icon.
# Then presses the close button and expects a clean exit (0).
#   window_class_check.sh GAME DESKTOP_FILE CLOSE_WINDOW
set -euo pipefail
game=$1
desktop=$2
closer=$3
id=$(basename "$desktop" .desktop)
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ "$wmclass" == "$id" ]] || { echo "StartupWMClass '$wmclass' is not the desktop id '$id'"; exit 1; }
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<INNER
set -u
SDL_AUDIODRIVER=dummy "$game" &
pid=\$!
for _ in \$(seq 100); do xprop -name Fizzmoor WM_CLASS >/dev/null 2>&1 && break; sleep 0.1; done
got=\$(xprop -name Fizzmoor WM_CLASS)
echo "\$got"
[[ "\$got" == 'WM_CLASS(STRING) = "$wmclass", "$wmclass"' ]] || { echo "the window's class is not $wmclass"; kill \$pid; exit 1; }
"$closer" Fizzmoor 10 0 || { kill \$pid; exit 1; }
wait \$pid
INNER
# The class must come from the game itself, not from the caller's setting.
unset SDL_VIDEODRIVER SDL_VIDEO_X11_WMCLASS SDL_VIDEO_WAYLAND_WMCLASS
exec timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash "$inner"
