#!/usr/bin/env bash
# The menu in a real window (Xvfb): a click of the mouse on "Practice level 1"
# chooses it as Enter does, and the menu writes the level for the game.
# Usage: menu_click_check.sh VORTAN_PROGRAM
set -euo pipefail
vortan=$1
. "$(dirname "$0")/../support/window_rig.sh"
start_x_server menu-click
start_game
# The first run makes the player's files as the window opens (start-up
# problems are shown in it): the menu comes after them.
for _ in $(seq 600); do [ -s "$scratch/data/vortan/game.dat" ] && break; sleep 0.05; done
[ -s "$scratch/data/vortan/game.dat" ] || { echo "no first-run files"; cat "$scratch/log"; exit 1; }
# 640x480 shows the 320x200 screen at 2 by 2.4: the fourth entry's label,
# screen row 13 (pixels 96 to 103), is at window y 240. The window shows
# before the menu asks for the mouse (a slow build takes a while), and a
# click before that reaches nothing: it is clicked again until the menu
# answers, and the game it starts takes no more clicks.
started() { [ "$(cat "$scratch/data/vortan/LW.CHK" 2>/dev/null || true)" = $' 32 \r' ]; }
for _ in $(seq 60); do
  xdotool mousemove --window "$window" 200 240 click 1
  for _ in $(seq 10); do started && break 2; sleep 0.05; done
done
chk=$(cat "$scratch/data/vortan/LW.CHK" 2>/dev/null || true)
[ "$chk" = $' 32 \r' ] || { echo "the click chose nothing: LW.CHK is '$chk'"; cat "$scratch/log"; exit 1; }
echo "the click on Practice level 1 started it"
