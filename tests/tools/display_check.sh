#!/usr/bin/env bash
# Plays the built game on a real display, as a player at it would, and checks
# what the display shows:
#   display_check.sh GAME X_PROBE x11 DEPTH      an X display of that depth
#   display_check.sh GAME X_PROBE resized        an X window resized from outside
#   display_check.sh GAME X_PROBE wayland        native Wayland (weston)
#   display_check.sh GAME X_PROBE xwayland       X through weston's XWayland
#   display_check.sh GAME X_PROBE closed FD...   24-bit X, the game started with
#                                                those descriptors closed (e.g.
#                                                2, or 1 2) and its "no sound"
#                                                note forced
#   display_check.sh GAME X_PROBE lost KIND      the display goes away mid-match:
#                                                KIND x11 (an Xvfb of the test's
#                                                own, killed) or wayland (the
#                                                nested weston, killed); the game
#                                                must end with status 1 and the
#                                                one line "fizzmoor: lost the
#                                                display: ..."
#   display_check.sh GAME X_PROBE title KIND     24-bit X, the title picture
#                                                replaced by another file of it,
#                                                compared with what another
#                                                decoder shows of that file:
#                                                png16 (16-bit samples, no colour
#                                                tag) or exif6 (a JPEG stored
#                                                turned, its Exif orientation 6)
#   display_check.sh GAME X_PROBE fullscreen DEPTH   F11 and Alt+Enter on a 1920x1080
#                                                X display of that depth, with a
#                                                window manager (openbox)
#   display_check.sh GAME X_PROBE wayland-fullscreen  the same on native Wayland
#   display_check.sh GAME X_PROBE wayland-hidpi  native Wayland on an output with
#                                                a scale factor of 2
# Each run: the title picture shows, Space (pressed through XTEST) leads to the
# selection screen, and the window's close button (or, on Wayland, a polite
# SIGTERM) ends the game with status 0 (but for "lost").
#
# The fullscreen runs: F11 makes the window cover the screen with the picture
# scaled 1.5 times (crisp), Alt+Enter brings back the 1280x720 window where it
# was, a click lands where the player sees the button, and the choice is
# remembered in the settings file; on X a second start takes fullscreen from
# that file, with whole steps (the picture at its own size in a black frame).
# The HiDPI run: the picture fills the output at twice its size, drawn at the
# output's own pixels (the game's surface has a buffer scale of 2), crisp.
#
# Wayland here is weston nested in Xvfb (its X11 back-end): weston's headless
# back-end offers no seat, and SDL 2.26 crashes inside SDL_Init on a
# compositor without one, whatever the client. Nested, the compositor has the
# X display's seat, so keys pressed on Xvfb reach the game through Wayland,
# and the game's picture can be read back from weston's own X window.
set -euo pipefail
game=$(realpath "$1")
probe=$(realpath "$2")
mode=$3
depth=24
closed=
title_kind=
lost_kind=
case "$mode" in
  x11|fullscreen) depth=${4:-24} ;;
  closed) closed=${*:4} ;;
  title) title_kind=$4 ;;
  lost) lost_kind=$4 ;;
esac
here=$(cd "$(dirname "$0")/../.." && pwd)
# Under the sanitizers: Wayland and 30-bit X draw through the system's GL
# libraries, which keep memory the leak checker cannot name once unloaded;
# memory errors are still caught, leaks by every other test.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
pngtopnm "$here/assets/images/fizzmoor.png" >"$work/title.ppm"
# Where the game runs: here, or a copy of the assets with the title
# picture replaced.
game_dir=$here
if [ "$mode" = title ]; then
  game_dir=$work/game
  mkdir "$game_dir"
  cp -r "$here/assets" "$game_dir/assets"
  picture=$game_dir/assets/images/fizzmoor.png
  case "$title_kind" in
    png16)
      # 16-bit samples, each 8-bit value of the title with a low byte that
      # keeps any writer from storing it as 8-bit; no gAMA, sRGB or iCCP.
      /usr/bin/python3 - "$work/title.ppm" "$picture" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
magic, w, h, top, pixels = data.split(maxsplit=4)
w, h = int(w), int(h)
rows = []
for y in range(h):
    row = bytearray(b'\0')
    for i in range(w * 3):
        v = pixels[(y * w * 3) + i]
        row += struct.pack('>H', v * 257 + ((i + y) % 97) - 48 if 0 < v < 255 else v * 257)
    rows.append(bytes(row))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 16, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
PY
      pngtopnm "$picture" | pnmdepth 255 >"$work/title.ppm"
      ;;
    exif6)
      # Stored a quarter turn anticlockwise, shown a quarter turn clockwise.
      /usr/bin/python3 - "$work/title.ppm" "$picture" "$work/title.ppm" <<'PY'
import sys
from PIL import Image, ImageOps
stored = Image.open(sys.argv[1]).transpose(Image.Transpose.ROTATE_90)
exif = Image.Exif()
exif[0x0112] = 6
stored.save(sys.argv[2], 'JPEG', quality=95, exif=exif.tobytes())
ImageOps.exif_transpose(Image.open(sys.argv[2])).convert('RGB').save(sys.argv[3], 'PPM')
PY
      ;;
    *) echo "no title kind $title_kind"; exit 2 ;;
  esac
fi
screen=1600x900
# Fullscreen on X: the 30-bit run has a 16:10 screen, where the picture at
# 1.5 times fills the width and stands centred between black bars.
top=0
bars=
case "$mode" in
  fullscreen) [ "$depth" = 30 ] && top=60; screen=1920x$((1080 + 2 * top)) ;;
  wayland-fullscreen) screen=1920x1080 ;;
  wayland-hidpi) screen=2560x1440 ;;
esac
# The black bars above and below the picture.
[ "$top" -gt 0 ] && bars="colour 960 $((top / 2)) 0 0 0 0 5 colour 960 $((1080 + top * 3 / 2)) 0 0 0 0 5"

# The selection screen's green "Start Game" button, left of its label
# (centred at 605,585).
green=(512 585 50 200 50)
# The same, and a point on the button's label, on the picture scaled 1.5 and 2
# times (each screen pixel showing the picture pixel nearest its centre).
green15=(768 878)
label15=(960 901)
green2=(1025 1171)
label2=(1281 1203)

cat >"$work/inner.sh" <<INNER
set -u
# Nothing started here outlives the run, whatever happens.
trap 'kill -KILL \$(jobs -p) 2>/dev/null' EXIT
cd "$game_dir"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The game's settings are its own to this run, not the caller's.
export XDG_CONFIG_HOME="$work/config"
settings="$work/config/fizzmoor/settings.ini"
tol=10
[ "$mode" = x11 ] && [ "$depth" = 16 ] && tol=12
# Space, pressed as a player would, until the selection screen shows (a
# compositor may still be handing the keyboard to the new window when the
# first press comes; Space does nothing on the selection screen itself).
space_to_selection() {
  local x=\$1 y=\$2 target=\$3
  for _ in 1 2 3; do
    "$probe" "\$target" wait 5 key space 0.3 colour \$x \$y ${green[*]:2} \$tol 4 && return 0
  done
  return 1
}
# A click where the player sees "Start Game", until the match starts (on a
# busy machine a frame may take long: the click is held, and tried again).
click_to_match() {
  local x=\$1 y=\$2 gx=\$3 gy=\$4 target=\$5
  for _ in 1 2 3; do
    "$probe" "\$target" click \$x \$y 0.5 leaves \$gx \$gy ${green[*]:2} \$tol 5 && return 0
  done
  return 1
}
case "$mode" in
  x11|title)
    "$game" 2>"$work/stderr" &
    pid=\$!
    "$probe" Fizzmoor wait 20 same "$work/title.ppm" 0 0 \$tol || { kill \$pid; exit 1; }
    space_to_selection ${green[0]} ${green[1]} Fizzmoor || { kill \$pid; exit 1; }
    "$probe" Fizzmoor wait 5 close || { kill \$pid; exit 1; }
    ;;
  closed)
    # What the game (or a library) would print must go nowhere, never into
    # the X connection: the game plays and closes as ever.
    SDL_AUDIODRIVER=nosuchsound "$game" $(for fd in $closed; do printf '%s>&- ' "$fd"; done) &
    pid=\$!
    "$probe" Fizzmoor wait 20 same "$work/title.ppm" 0 0 \$tol || { kill \$pid; exit 1; }
    space_to_selection ${green[0]} ${green[1]} Fizzmoor || { kill \$pid; exit 1; }
    "$probe" Fizzmoor wait 5 close || { kill \$pid; exit 1; }
    touch "$work/stderr"
    ;;
  resized)
    "$game" 2>"$work/stderr" &
    pid=\$!
    # Made larger from outside: the picture stays whole, centred, and clicks
    # land where the player sees them.
    "$probe" Fizzmoor wait 20 sleep 0.5 resize 1600 900 sleep 0.5 same "$work/title.ppm" 160 90 \$tol ||
      { kill \$pid; exit 1; }
    space_to_selection \$((160 + ${green[0]})) \$((90 + ${green[1]})) Fizzmoor || { kill \$pid; exit 1; }
    "$probe" Fizzmoor wait 5 resize 1000 600 colour 10 10 0 0 0 0 5 colour 400 476 ${green[*]:2} \$tol 5 \
      click 500 470 0.3 leaves 400 476 ${green[*]:2} \$tol 5 close || { kill \$pid; exit 1; }
    ;;
  lost)
    # Into a match, then the display is killed under the game.
    if [ "$lost_kind" = x11 ]; then
      # An X server of this run's own, which it may kill.
      Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1600x900x24 3>"$work/displayfd" >"$work/server.log" 2>&1 &
      spid=\$!
      for _ in \$(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
      export DISPLAY=:\$(head -n 1 "$work/displayfd")
      "$game" 2>"$work/stderr" &
      pid=\$!
      window=Fizzmoor
    else
      export XDG_RUNTIME_DIR="$work/run"
      mkdir -m 700 "\$XDG_RUNTIME_DIR"
      weston --backend=x11-backend.so --socket=wl-fizzmoor --idle-time=0 --width=1280 --height=720 \
        --shell=kiosk-shell.so --use-pixman >"$work/server.log" 2>&1 &
      spid=\$!
      for _ in \$(seq 100); do [ -S "\$XDG_RUNTIME_DIR/wl-fizzmoor" ] && break; sleep 0.1; done
      env -u DISPLAY WAYLAND_DISPLAY=wl-fizzmoor "$game" 2>"$work/stderr" &
      pid=\$!
      window="Weston Compositor - screen0"
    fi
    "$probe" "\$window" wait 20 same "$work/title.ppm" 0 0 \$tol &&
      space_to_selection ${green[0]} ${green[1]} "\$window" &&
      "$probe" "\$window" wait 5 click 605 585 0.2 leaves ${green[*]} \$tol 5 sleep 1 ||
      { kill \$pid \$spid; exit 1; }
    kill -KILL \$spid
    wait \$spid 2>/dev/null
    for _ in \$(seq 50); do kill -0 \$pid 2>/dev/null || break; sleep 0.1; done
    kill -0 \$pid 2>/dev/null && { echo "the game still runs 5 s after its display went away"; exit 1; }
    status=0
    wait \$pid || status=\$?
    echo "game exited with \$status"
    echo "it said:"
    cat -A "$work/stderr"
    [ \$status -eq 1 ] || exit 1
    # The game's one line is the last; on Wayland, libdecor (the window
    # decorations SDL asks for) may have said beforehand that it has no
    # plugin to draw them with, which no setting quiets.
    [ "\$(grep -c '^fizzmoor:' "$work/stderr")" -eq 1 ] &&
      tail -n 1 "$work/stderr" | grep -q '^fizzmoor: lost the display: ' || exit 1
    if grep -q "\$(printf '\r')" "$work/stderr"; then echo "a carriage return"; exit 1; fi
    if [ "$lost_kind" = x11 ] && [ "\$(wc -l <"$work/stderr")" -ne 1 ]; then echo "more than one line"; exit 1; fi
    exit 0
    ;;
  fullscreen)
    # A desktop's window manager, which takes windows to and from fullscreen.
    # (It runs the command given once it is ready: a window mapped while it
    # is still starting may be lost.)
    openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
    for _ in \$(seq 100); do [ -e "$work/wm-ready" ] && break; sleep 0.1; done
    "$game" 2>"$work/stderr" &
    pid=\$!
    "$probe" Fizzmoor wait 20 same "$work/title.ppm" 0 0 \$tol mark \
      key F11 0.2 geometry 0 0 ${screen/x/ } 10 scaled "$work/title.ppm" 0 $top 1.5 \$tol \
      ${bars:-} \
      key Alt_L+Return 0.2 back 10 same "$work/title.ppm" 0 0 \$tol \
      key F11 0.2 geometry 0 0 ${screen/x/ } 10 || { kill \$pid; exit 1; }
    space_to_selection ${green15[0]} $((green15[1] + top)) Fizzmoor || { kill \$pid; exit 1; }
    click_to_match ${label15[0]} $((label15[1] + top)) ${green15[0]} $((green15[1] + top)) Fizzmoor &&
      "$probe" Fizzmoor close || { kill \$pid; exit 1; }
    wait \$pid || { echo "the game ended with \$?"; exit 1; }
    grep -qx 'fullscreen = yes' "\$settings" || { echo "fullscreen was not remembered"; cat "\$settings"; exit 1; }
    if grep . "$work/stderr"; then echo "the game printed something"; exit 1; fi
    # Started again: fullscreen from the start, by whole steps: the picture at
    # its own size, centred in black.
    sed -i 's/^scale = fit\$/scale = whole-steps/' "\$settings"
    "$game" 2>"$work/stderr" &
    pid=\$!
    "$probe" Fizzmoor wait 20 geometry 0 0 ${screen/x/ } 10 same "$work/title.ppm" 320 $((180 + top)) \$tol \
      colour 5 5 0 0 0 0 5 colour 1914 $((1074 + 2 * top)) 0 0 0 0 5 \
      key F11 0.2 same "$work/title.ppm" 0 0 \$tol close || { kill \$pid; exit 1; }
    ;;
  wayland|xwayland|wayland-fullscreen|wayland-hidpi)
    export XDG_RUNTIME_DIR="$work/run"
    mkdir -m 700 "\$XDG_RUNTIME_DIR"
    weston_screen="Weston Compositor - screen0"
    if [ "$mode" = wayland-fullscreen ] || [ "$mode" = wayland-hidpi ]; then
      if [ "$mode" = wayland-fullscreen ]; then
        # Weston's desktop: the window stands somewhere on it, 1280x720.
        weston --backend=x11-backend.so --socket=wl-fizzmoor --idle-time=0 --width=1920 --height=1080 \
          --use-pixman >"$work/weston.log" 2>&1 &
      else
        # An output of 1280x720 points at twice as many pixels each way.
        weston --backend=x11-backend.so --socket=wl-fizzmoor --idle-time=0 --width=1280 --height=720 --scale=2 \
          --shell=kiosk-shell.so --use-pixman >"$work/weston.log" 2>&1 &
      fi
      wpid=\$!
      for _ in \$(seq 100); do [ -S "\$XDG_RUNTIME_DIR/wl-fizzmoor" ] && break; sleep 0.1; done
      env -u DISPLAY WAYLAND_DISPLAY=wl-fizzmoor WAYLAND_DEBUG=1 "$game" 2>"$work/wayland" &
      pid=\$!
      if [ "$mode" = wayland-fullscreen ]; then
        "$probe" "\$weston_screen" wait 20 find "$work/title.ppm" \$tol 20 \
          key F11 0.2 scaled "$work/title.ppm" 0 0 1.5 \$tol \
          key Alt_L+Return 0.2 found "$work/title.ppm" \$tol \
          key F11 0.2 scaled "$work/title.ppm" 0 0 1.5 \$tol &&
          space_to_selection ${green15[*]} "\$weston_screen" &&
          click_to_match ${label15[*]} ${green15[*]} "\$weston_screen" ||
          { kill \$pid \$wpid; exit 1; }
      else
        "$probe" "\$weston_screen" wait 20 scaled "$work/title.ppm" 0 0 2 \$tol &&
          space_to_selection ${green2[*]} "\$weston_screen" &&
          click_to_match ${label2[*]} ${green2[*]} "\$weston_screen" ||
          { kill \$pid \$wpid; exit 1; }
      fi
      sleep 1
      kill -TERM \$pid
    elif [ "$mode" = wayland ]; then
      # Kiosk shell: the game's window fills weston's 1280x720 output, so
      # weston's own X window shows exactly the game's picture.
      weston --backend=x11-backend.so --socket=wl-fizzmoor --idle-time=0 --width=1280 --height=720 \
        --shell=kiosk-shell.so --use-pixman >"$work/weston.log" 2>&1 &
      wpid=\$!
      for _ in \$(seq 100); do [ -S "\$XDG_RUNTIME_DIR/wl-fizzmoor" ] && break; sleep 0.1; done
      env -u DISPLAY WAYLAND_DISPLAY=wl-fizzmoor WAYLAND_DEBUG=1 "$game" 2>"$work/wayland" &
      pid=\$!
      "$probe" "Weston Compositor - screen0" wait 20 same "$work/title.ppm" 0 0 \$tol &&
        space_to_selection ${green[0]} ${green[1]} "Weston Compositor - screen0" || { kill \$pid \$wpid; exit 1; }
      # Some frames of the selection screen, then a clean end.
      sleep 2
      # Wayland has no close button to press from outside: the polite way
      # to end a program, which the game takes as a close request.
      kill -TERM \$pid
    else
      weston --backend=x11-backend.so --socket=wl-fizzmoor --idle-time=0 --width=1600 --height=900 \
        --xwayland --use-pixman >"$work/weston.log" 2>&1 &
      wpid=\$!
      xdisplay=
      for _ in \$(seq 100); do
        xdisplay=\$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
        [ -n "\$xdisplay" ] && break
        sleep 0.1
      done
      [ -n "\$xdisplay" ] || { echo "weston started no XWayland"; cat "$work/weston.log"; kill \$wpid; exit 1; }
      # The game is an X client of XWayland; the probe plays at that display.
      export DISPLAY="\$xdisplay"
      unset WAYLAND_DISPLAY
      "$game" 2>"$work/stderr" &
      pid=\$!
      "$probe" Fizzmoor wait 20 same "$work/title.ppm" 0 0 \$tol &&
        space_to_selection ${green[0]} ${green[1]} Fizzmoor &&
        "$probe" Fizzmoor wait 5 close || { kill \$pid \$wpid; exit 1; }
    fi
    ;;
esac
status=0
wait \$pid || status=\$?
[ -n "\${wpid:-}" ] && kill \$wpid
echo "game exited with \$status"
if [ "$mode" = fullscreen ]; then
  grep -qx 'fullscreen = no' "\$settings" || { echo "the window was not remembered"; status=1; }
  grep -qx 'scale = whole-steps' "\$settings" || { echo "the scale mode was lost"; status=1; }
fi
if [ "$mode" = wayland-fullscreen ]; then
  grep -q 'set_fullscreen' "$work/wayland" && grep -q 'unset_fullscreen' "$work/wayland" ||
    { echo "the game did not ask Wayland for fullscreen and back"; status=1; }
  grep -qx 'fullscreen = yes' "\$settings" || { echo "fullscreen was not remembered"; status=1; }
fi
if [ "$mode" = wayland-hidpi ]; then
  grep -q 'wl_surface@[0-9]*\.set_buffer_scale(2)' "$work/wayland" ||
    { echo "the game did not draw at the output's pixels"; status=1; }
fi
if [ "${mode#wayland}" != "$mode" ]; then
  frames=\$(grep -c 'wl_surface@[0-9]*\.commit' "$work/wayland" || true)
  echo "frames presented on Wayland: \$frames"
  # Scaled pictures on software GL and software compositing come slowly.
  least=60
  [ "$mode" = wayland ] || least=20
  [ "\$frames" -ge \$least ] || status=1
  grep -q 'wl_display@1.error' "$work/wayland" && { echo "Wayland protocol error"; status=1; }
  grep -v '^\[' "$work/wayland" | grep '^fizzmoor:' && status=1
else
  if grep . "$work/stderr"; then echo "the game printed something"; status=1; fi
fi
exit \$status
INNER
timeout 140 xvfb-run -a -s "-screen 0 ${screen}x$depth -noreset" bash "$work/inner.sh"
