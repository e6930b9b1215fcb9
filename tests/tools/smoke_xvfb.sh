#!/usr/bin/env bash
# Starts the built game in a real X window (under Xvfb), lets it run for a
# second, checks the window's caption and icon (and, when given, its X11
# class), presses its close button and expects a clean exit (0).
#   smoke_xvfb.sh GAME X_PROBE [WM_CLASS]
set -euo pipefail
game=$1
probe=$2
class=${3:-}
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<INNER
set -u
SDL_AUDIODRIVER=dummy "$game" &
pid=\$!
for _ in \$(seq 100); do xprop -name Fizzmoor WM_NAME >/dev/null 2>&1 && break; sleep 0.1; done
xprop -name Fizzmoor WM_NAME | grep -q '"Fizzmoor"' || { echo "no window captioned Fizzmoor"; kill \$pid; exit 1; }
xprop -name Fizzmoor _NET_WM_ICON | grep -q 'CARDINAL' || { echo "the window has no icon"; kill \$pid; exit 1; }
if [[ -n "$class" ]]; then
  got=\$(xprop -name Fizzmoor WM_CLASS)
  [[ "\$got" == 'WM_CLASS(STRING) = "$class", "$class"' ]] || { echo "window class: \$got, not $class"; kill \$pid; exit 1; }
fi
"$probe" Fizzmoor wait 10 sleep 1 close >/dev/null || { kill \$pid; exit 1; }
status=0
wait \$pid || status=\$?
echo "game exited with \$status"
exit \$status
INNER
# The window's class must come from the game itself, not from the caller.
unset SDL_VIDEODRIVER SDL_VIDEO_X11_WMCLASS SDL_VIDEO_WAYLAND_WMCLASS
exec timeout 60 xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash "$inner"
