#!/usr/bin/env bash
# The processor share of the frame loop at 60 frames a second on every kind
# of display the game meets: X at 24, 16 and 30 bits, native Wayland and X
# through XWayland (both in weston, nested in Xvfb: weston's headless
# back-end has no seat, on which SDL 2.26 crashes as it starts); then
# fullscreen on a 1920x1080 and a 3840x2160 X screen (with openbox, a window
# manager, to take the window to fullscreen) and on a 1920x1080 Wayland
# desktop, each way the picture can fill the screen.
#   bench/displays.sh IDLE_BINARY [SECONDS]
set -euo pipefail
idle=$(realpath "$1")
seconds=${2:-10}
cd "$(dirname "$0")/.."
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
for depth in 24 16 30; do
  echo "X, depth $depth:"
  xvfb-run -a -s "-screen 0 1600x900x$depth -noreset" bash -c "\"$idle\" title $seconds; \"$idle\" match $seconds"
done
inner=$(mktemp)
ready=$(mktemp -u)
trap 'rm -f "$inner" "$ready"' EXIT
cat >"$inner" <<INNER
export XDG_RUNTIME_DIR=\$(mktemp -d)
weston --backend=x11-backend.so --socket=wl-bench --idle-time=0 --width=1600 --height=900 --use-pixman \
  --xwayland >"\$XDG_RUNTIME_DIR/weston.log" 2>&1 &
wpid=\$!
for _ in \$(seq 100); do grep -q 'xserver listening' "\$XDG_RUNTIME_DIR/weston.log" && break; sleep 0.1; done
xdisplay=\$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "\$XDG_RUNTIME_DIR/weston.log")
echo "Native Wayland (weston):"
env -u DISPLAY WAYLAND_DISPLAY=wl-bench "$idle" title $seconds 2>/dev/null
env -u DISPLAY WAYLAND_DISPLAY=wl-bench "$idle" match $seconds 2>/dev/null
echo "X through XWayland (weston):"
env -u WAYLAND_DISPLAY DISPLAY=\$xdisplay "$idle" title $seconds
env -u WAYLAND_DISPLAY DISPLAY=\$xdisplay "$idle" match $seconds
kill \$wpid
rm -rf "\$XDG_RUNTIME_DIR"
INNER
xvfb-run -a -s "-screen 0 1600x900x24 -noreset" bash "$inner"

# Fullscreen on X: the largest size that fits (crisp and smooth), whole
# steps, and SDL's software renderer in place of its (software) OpenGL one,
# as a player without a graphics driver may choose with SDL_RENDER_DRIVER.
cat >"$inner" <<INNER
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
for _ in \$(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
for how in fit smooth whole; do "$idle" title $seconds 0 \$how; done
"$idle" match $seconds 0 fit
SDL_RENDER_DRIVER=software "$idle" match $seconds 0 fit
kill %1
rm -f "$ready"
INNER
for screen in 1920x1080 3840x2160; do
  echo "X, depth 24, fullscreen at $screen:"
  xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" bash "$inner"
done

# Fullscreen on Wayland: weston's desktop at 1920x1080.
cat >"$inner" <<INNER
export XDG_RUNTIME_DIR=\$(mktemp -d)
weston --backend=x11-backend.so --socket=wl-bench --idle-time=0 --width=1920 --height=1080 --use-pixman \
  >"\$XDG_RUNTIME_DIR/weston.log" 2>&1 &
wpid=\$!
for _ in \$(seq 100); do [ -S "\$XDG_RUNTIME_DIR/wl-bench" ] && break; sleep 0.1; done
env -u DISPLAY WAYLAND_DISPLAY=wl-bench "$idle" title $seconds 0 fit 2>/dev/null
env -u DISPLAY WAYLAND_DISPLAY=wl-bench "$idle" match $seconds 0 fit 2>/dev/null
kill \$wpid
rm -rf "\$XDG_RUNTIME_DIR"
INNER
echo "Native Wayland (weston), fullscreen at 1920x1080:"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$inner"
