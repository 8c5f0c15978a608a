#!/usr/bin/env bash
# Start-up of the game, RUNS times (default 10): from the moment the shell
# starts vortan-diagnostics (the realtime clock read just before) to the first
# present of the level intro and to the first main-loop pass, with the
# intro's prompt answered at once. Prints the median, least and most of each.
# Each start waits SETTLE seconds (default 1) after the one before, as a
# player's start comes to a machine that is not still seeing the last program
# out: right after one, SDL's video start-up under Xvfb took 50-70 ms here
# instead of 15-30.
#
#   tools/measure/startup.sh BUILD-DIR [RUNS] [diagnostics options...]
set -euo pipefail
build="$1"; shift
runs="${1:-10}"; shift || true
diagnostics="$build/tools/measure/vortan-diagnostics"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for _ in $(seq "$runs"); do
  sleep "${SETTLE:-1}"
  VORTAN_DIAGNOSTICS_SPAWN=$(date +%s.%N) "$diagnostics" startup "$@" >> "$out"
done
python3 - "$out" <<'PY'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) >= 2:
        values.setdefault(parts[0], []).append(float(parts[1]))
main = values["startup_to_main"]
# The timeline starts when the window backend is made, just after main().
zero = values["startup_timeline_zero"]
def spread(name, xs):
    print(f"{name}_median {statistics.median(xs):.2f} ms")
    print(f"{name}_min {min(xs):.2f} ms")
    print(f"{name}_max {max(xs):.2f} ms")
spread("startup_to_main", main)
spread("startup_window_and_sound_opened", values["startup_window_and_sound_opened"])
spread("startup_to_intro_first_present", [z + t for z, t in zip(zero, values["timeline_intro_first_present"])])
spread("startup_to_first_pass", [z + t for z, t in zip(zero, values["timeline_first_pass"])])
spread("startup_waiting_before_first_pass", values["timeline_waiting_before_first_pass"])
spread("startup_to_first_pass_outside_waits",
       [z + t for z, t in zip(zero, values["timeline_first_pass_outside_waits"])])
print(f"startup_runs {len(main)}")
PY
