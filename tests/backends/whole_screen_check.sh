#!/usr/bin/env bash
# Alt+Enter on an X server without a window manager (Xvfb): the window fills
# the display and comes back to its own size, so that the picture, placed by
# the window's size, is neither cropped nor left scaled for the screen; and a
# game started on the whole screen fills it from the start.
# Usage: whole_screen_check.sh VORTAN_PROGRAM
set -euo pipefail
vortan=$1
. "$(dirname "$0")/../support/window_rig.sh"
start_x_server whole-screen
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
expect() {
  for _ in $(seq 600); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.05; done
  echo "the window is $(geometry) $2, not $1"
  exit 1
}
start_game
expect 640x480 "at the start"
# The pointer is over the window, which has the keyboard without a window manager.
xdotool mousemove 640 512 key alt+Return
expect 1280x1024 "after Alt+Enter"
xdotool key alt+Return
expect 640x480 "after the second Alt+Enter"
echo "the window filled the display and came back"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
# The X server lets go of the first game's window before the second starts.
for _ in $(seq 1500); do
  [ -z "$(xdotool search --name '^Vortan$' 2>/dev/null || true)" ] && break
  sleep 0.02
done

start_game --fullscreen
expect 1280x1024 "started on the whole screen"
xdotool mousemove 640 512 key alt+Return
expect 640x480 "after Alt+Enter from the whole screen"
echo "started on the whole screen, it filled the display and left it for its own size"
