#!/usr/bin/env bash
# A replay played back in a real X window (Xvfb), as a player watches one:
# a session is recorded by playing it (Space, Start Game, a bubble fired),
# then `fizzmoor --replay` shows it at the speed it was played: the match
# comes up, P stops the picture (two looks a second apart are the same),
# P again lets it go on (the bubble moves), and the close button ends it.
#   replay_window_check.sh GAME X_PROBE
set -euo pipefail
game=$(realpath "$1")
probe=$(realpath "$2")
here=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inner.sh" <<INNER
set -u
trap 'kill -KILL \$(jobs -p) 2>/dev/null' EXIT
cd "$here"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset SDL_VIDEODRIVER
"$game" --record "$work/session.replay" 2>"$work/record.stderr" &
pid=\$!
"$probe" Fizzmoor wait 20 key space 0.3 sleep 0.5 click 605 585 0.2 sleep 0.3 key w 0.4 sleep 3 close ||
  { kill \$pid; exit 1; }
wait \$pid || { echo "recording ended badly"; exit 1; }
# The plain arena's light floor at (640, 650) shows once the match is on.
"$game" --replay "$work/session.replay" 2>"$work/replay.stderr" &
pid=\$!
"$probe" Fizzmoor wait 20 colour 640 650 245 247 251 8 10 sleep 0.3 key p 0.1 sleep 0.3 save "$work/a.ppm" \
  sleep 1 save "$work/b.ppm" key p 0.1 sleep 0.6 save "$work/c.ppm" close || { kill \$pid; exit 1; }
status=0
wait \$pid || status=\$?
echo "replay window exited with \$status"
[ \$status -eq 0 ] || exit 1
cmp -s "$work/a.ppm" "$work/b.ppm" || { echo "the picture moved while paused"; exit 1; }
cmp -s "$work/b.ppm" "$work/c.ppm" && { echo "the picture did not move again after P"; exit 1; }
if grep . "$work/replay.stderr"; then echo "the replay printed something"; exit 1; fi
exit 0
INNER
if timeout 120 xvfb-run -a -s "-screen 0 1600x900x24 -noreset" bash "$work/inner.sh"; then
  echo "1 passed, 0 failed"
else
  echo "0 passed, 1 failed"
  exit 1
fi
