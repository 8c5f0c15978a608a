#!/usr/bin/env bash
# Every figure of docs/performance.md, into OUT-DIR (default
# measure-results/), one file per measurement:
#
#   tools/measure/measure_all.sh BUILD-DIR [OUT-DIR]
#
# BUILD-DIR must hold the targets vortan1, howto, vortan-diagnostics,
# bench_main_loop_pass_bench and bench_headless_throughput_bench. The window
# measurements run twice: on SDL's dummy video driver, and under Xvfb with a
# 1x window (and once more under Xvfb with SDL's software renderer presenting
# without OpenGL, for comparison). Sound goes to SDL's dummy audio driver.
# Set DRIFT_SECONDS to add a long pacing run (600 for ten minutes).
set -euo pipefail
build="$(readlink -f "$1")"
out="$(readlink -f "${2:-measure-results}")"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
diagnostics="$build/tools/measure/vortan-diagnostics"
export SDL_AUDIODRIVER=dummy

{
  echo "date $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "commit $(git -C "$here" rev-parse --short HEAD)"
  echo "nproc $(nproc)"
  lscpu | grep -E "Model name|^CPU\(s\)|Hypervisor"
  echo "load $(cat /proc/loadavg)"
} > "$out/machine.txt"

echo "== main-loop pass (ns)"
"$build/bench/bench_main_loop_pass_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  > "$out/pass_ns.txt" 2>&1
echo "== main-loop pass (instructions)"
"$here/pass_instructions.sh" "$build" 'busy_fixture|main_loop_pass_level/' > "$out/pass_instructions.txt" 2>&1
echo "== headless throughput"
"$build/bench/bench_headless_throughput_bench" --benchmark_filter='all_routes|recorded_replay' \
  --benchmark_repetitions=3 > "$out/throughput.txt" 2>&1

window_runs() {
  local name="$1"
  echo "== window: $name"
  "$diagnostics" intro-idle --seconds 10 > "$out/$name-intro-idle.txt" 2>&1
  "$diagnostics" play --seconds 20 > "$out/$name-play.txt" 2>&1
  "$diagnostics" play --seconds 20 --tones > "$out/$name-play-tones.txt" 2>&1
  "$diagnostics" howto-idle --seconds 10 > "$out/$name-howto-idle.txt" 2>&1
  "$diagnostics" latency --presses 200 > "$out/$name-latency.txt" 2>&1
  "$here/startup.sh" "$build" 10 > "$out/$name-startup.txt" 2>&1
  "$here/cpu_of_process.sh" 10 "$build/game/vortan1" /V7R4TN1GO > "$out/$name-process-vortan1-intro.txt" 2>&1
  "$here/cpu_of_process.sh" 10 "$build/howto/howto" > "$out/$name-process-howto.txt" 2>&1
}

SDL_VIDEODRIVER=dummy window_runs dummy
# A 400x300 screen: the largest window that fits is the 1x one.
export -f window_runs
export build out here diagnostics
xvfb-run -a -s "-screen 0 400x300x24" bash -c 'window_runs xvfb;
  KEYS="space Right Left" "$here/cpu_of_process.sh" 20 "$build/game/vortan1" /V7R4TN1GO \
    > "$out/xvfb-process-vortan1-play.txt" 2>&1'
xvfb-run -a -s "-screen 0 400x300x24" env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  bash -c 'window_runs xvfb-software'
if [ -n "${DRIFT_SECONDS:-}" ]; then
  echo "== drift over $DRIFT_SECONDS s"
  SDL_VIDEODRIVER=dummy "$diagnostics" play --seconds "$DRIFT_SECONDS" > "$out/dummy-drift.txt" 2>&1
fi
echo "results in $out"
