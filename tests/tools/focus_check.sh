#!/usr/bin/env bash
# The window left in the middle of a charge, as a player switching to
# another program does: in a real X window (Xvfb) the player starts a match
# and holds W; another window takes the focus. The match must pause (the
# pause card shows), and the charging bubble must wait, not fire: the game
# records the session, and the replay, run again, ends on the pause screen
# with player one still charging and no bubble in flight.
#   focus_check.sh GAME X_PROBE REPLAY_STATE
set -euo pipefail
game=$(realpath "$1")
probe=$(realpath "$2")
state=$(realpath "$3")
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
"$game" --record "$work/session.replay" 2>"$work/stderr" &
pid=\$!
# Space, Start Game (its label at 605,585), then W held into the match;
# then the focus goes to another window. The pause card's deep purple at
# (640, 510) shows where the grass was.
"$probe" Fizzmoor wait 20 key space 0.3 sleep 0.5 click 605 585 0.2 sleep 0.5 press w sleep 0.6 \
  focus_away release w sleep 0.5 colour 640 510 33 24 73 8 5 sleep 0.5 close || { kill \$pid; exit 1; }
status=0
wait \$pid || status=\$?
echo "game exited with \$status"
[ \$status -eq 0 ] || exit 1
INNER
timeout 120 xvfb-run -a -s "-screen 0 1600x900x24 -noreset" bash "$work/inner.sh"
got=$("$state" "$work/session.replay")
echo "the recorded session ends: $got"
[ "$got" = "screen pause_screen, bubbles in flight 0, player one charging yes" ] || { echo "0 passed, 1 failed"; exit 1; }
echo "1 passed, 0 failed"
