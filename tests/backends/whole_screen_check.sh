#!/usr/bin/env bash
# Alt+Enter on an X server without a window manager (Xvfb): the window fills
# the display and comes back to its own size, so that the picture, placed by
# the window's size, is neither cropped nor left scaled for the screen; and a
# game started on the whole screen fills it from the start.
# Usage: whole_screen_check.sh VORTAN_PROGRAM
set -euo pipefail
vortan=$1
scratch=$(mktemp -d /tmp/vortan-whole-screen-XXXXXX)
game=""
# -noreset: the server must not reset (refusing connections a while) each
# time its last client goes, as between the two games and every xdotool.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 600); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$scratch/display")"
# start_game [ARGUMENTS]: the game in the background, $window its window.
start_game() {
  env -u SDL_VIDEODRIVER -u VORTAN_HEADLESS HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/data" "$vortan" --skip-intro --scale 2 --no-sound "$@" >"$scratch/log" 2>&1 &
  game=$!
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Vortan$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "no window"; cat "$scratch/log"; exit 1; }
}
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
