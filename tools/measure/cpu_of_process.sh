#!/usr/bin/env bash
# CPU used by a built program while it waits, read from the kernel's account
# of the process (/proc/PID/stat: user and system time of all its threads),
# as percent of one core.
#
#   tools/measure/cpu_of_process.sh SECONDS PROGRAM [ARGUMENTS...]
#
# The program runs in a new folder holding the files the launcher's first
# run makes, "LW.CHK" (level 1, or LEVEL) and "speed.dat" (70); after SETTLE seconds
# (default 2: the level intro has faded in to "Press a key...") the CPU time
# is read, again SECONDS later, and the program is sent SIGTERM, which it
# takes as a closed window. With KEYS set (xdotool key names separated by
# blanks, under an X server) they are pressed after the settling, each held
# HOLD seconds (default 0.3), over and over while the CPU time is measured:
# KEYS="space Right Left" plays the game a little.
set -euo pipefail
seconds="$1"; shift
program="$(readlink -f "$1")"; shift
settle="${SETTLE:-2}"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
# The first-run files, printed by the player files' own program beside the
# build's programs.
first_run="${VORTAN_FIRST_RUN:-$(dirname "$program")/../player_files/vortan-first-run}"
mkdir -p "$folder/GFX"
"$first_run" game.dat > "$folder/game.dat"
"$first_run" 'GFX\SM.gfx' > "$folder/GFX/SM.gfx"
printf '%s\r\n' "${LEVEL:-1}" > "$folder/LW.CHK"
"$first_run" speed.dat > "$folder/speed.dat"
cd "$folder"
"$program" "$@" >"$folder/stdout.txt" 2>"$folder/stderr.txt" &
pid=$!
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep "$settle"
window=
if [ -n "${KEYS:-}" ]; then
  window="$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null || true
fi
before=$(ticks)
start=$(date +%s.%N)
if [ -n "${KEYS:-}" ]; then
  end=$(echo "$start + $seconds" | bc)
  while [ "$(echo "$(date +%s.%N) < $end" | bc)" = 1 ]; do
    for key in $KEYS; do
      xdotool keydown "$key"; sleep "${HOLD:-0.3}"; xdotool keyup "$key"; sleep 0.1
    done
  done
else
  sleep "$seconds"
fi
after=$(ticks)
stop=$(date +%s.%N)
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
hz=$(getconf CLK_TCK)
echo "process_cpu_percent $(echo "scale=3; 100 * ($after - $before) / $hz / ($stop - $start)" | bc) %"
echo "process_cpu_seconds $(echo "scale=3; ($after - $before) / $hz" | bc) s"
echo "process_span_seconds $(echo "scale=3; $stop - $start" | bc) s"
