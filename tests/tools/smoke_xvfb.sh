#!/usr/bin/env bash
# Starts the built game in a real X window (under Xvfb), lets it run for a
# second, presses the window's close button and expects a clean exit (0).
#   smoke_xvfb.sh GAME CLOSE_WINDOW
set -euo pipefail
game=$1
closer=$2
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<INNER
set -u
SDL_AUDIODRIVER=dummy "$game" &
pid=\$!
"$closer" Fizzmoor 10 1 || { kill \$pid; exit 1; }
status=0
wait \$pid || status=\$?
echo "game exited with \$status"
exit \$status
INNER
unset SDL_VIDEODRIVER
exec timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash "$inner"
