#!/usr/bin/env bash
# The window measurements of one video setting (SDL_VIDEODRIVER, DISPLAY and
# SDL's hints as the caller left them), into OUT-DIR/NAME-*.txt:
#
#   tools/measure/window_runs.sh BUILD-DIR OUT-DIR NAME
#
# CPU at the level intro's prompt, while playing (with and without tones),
# and of HOWTO left alone, from the diagnostics and from /proc for the built
# programs; pacing, presents and tones while playing; key-to-present latency;
# start-up; and the machine's own lateness of plain sleeps, to compare the
# pacing with. With an X server (DISPLAY set) the built game is also played
# through xdotool while /proc is read.
set -euo pipefail
build="$1" out="$2" name="$3"
here="$(cd "$(dirname "$0")" && pwd)"
diagnostics="$build/tools/measure/vortan-diagnostics"
echo "== window: $name"
"$diagnostics" sleep-baseline --seconds 20 > "$out/$name-sleep-baseline.txt" 2>&1
"$diagnostics" intro-idle --seconds 10 > "$out/$name-intro-idle.txt" 2>&1
"$diagnostics" play --seconds 20 > "$out/$name-play.txt" 2>&1
"$diagnostics" play --seconds 20 --tones > "$out/$name-play-tones.txt" 2>&1
"$diagnostics" howto-idle --seconds 10 > "$out/$name-howto-idle.txt" 2>&1
"$diagnostics" latency --presses 200 > "$out/$name-latency.txt" 2>&1
"$here/startup.sh" "$build" 10 > "$out/$name-startup.txt" 2>&1
"$here/cpu_of_process.sh" 10 "$build/game/vortan1" /V7R4TN1GO > "$out/$name-process-vortan1-intro.txt" 2>&1
"$here/cpu_of_process.sh" 10 "$build/howto/howto" > "$out/$name-process-howto.txt" 2>&1
if [ -n "${DISPLAY:-}" ]; then
  KEYS="space Right Left" "$here/cpu_of_process.sh" 20 "$build/game/vortan1" /V7R4TN1GO \
    > "$out/$name-process-vortan1-play.txt" 2>&1
fi
