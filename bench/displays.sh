#!/usr/bin/env bash
# The processor share of the frame loop at 60 frames a second on every kind
# of display the game meets: X at 24, 16 and 30 bits, native Wayland and X
# through XWayland (both in weston, nested in Xvfb: weston's headless
# back-end has no seat, on which SDL 2.26 crashes as it starts).
#   bench/displays.sh IDLE_BINARY [SECONDS]
set -euo pipefail
idle=$(realpath "$1")
seconds=${2:-10}
cd "$(dirname "$0")/.."
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
for depth in 24 16 30; do
  echo "X, depth $depth:"
  xvfb-run -a -s "-screen 0 1600x900x$depth" bash -c "\"$idle\" title $seconds; \"$idle\" match $seconds"
done
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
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
xvfb-run -a -s "-screen 0 1600x900x24" bash "$inner"
