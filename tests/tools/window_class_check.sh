#!/usr/bin/env bash
# Checks that the desktop entry's StartupWMClass is its own id (the Wayland
# app id the game sets is the same name), then that the game's real window
# under Xvfb has that X11 class, so that docks and task bars match the
# running game to its menu entry and icon.
#   window_class_check.sh GAME DESKTOP_FILE X_PROBE
set -euo pipefail
game=$1
desktop=$2
probe=$3
id=$(basename "$desktop" .desktop)
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ "$wmclass" == "$id" ]] || { echo "StartupWMClass '$wmclass' is not the desktop id '$id'"; exit 1; }
exec "$(dirname "$0")/smoke_xvfb.sh" "$game" "$probe" "$wmclass"
