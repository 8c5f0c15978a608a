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
# Set DRIFT_SECONDS to add a long pacing run (600 for ten minutes), and
# WINDOW_ONLY to leave out the benchmarks.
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

if [ -z "${WINDOW_ONLY:-}" ]; then
echo "== main-loop pass (ns)"
"$build/bench/bench_main_loop_pass_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  > "$out/pass_ns.txt" 2>&1
echo "== main-loop pass (instructions)"
"$here/pass_instructions.sh" "$build" 'busy_fixture|main_loop_pass_level/' > "$out/pass_instructions.txt" 2>&1
echo "== headless throughput"
"$build/bench/bench_headless_throughput_bench" --benchmark_filter='all_routes|recorded_replay' \
  --benchmark_repetitions=3 > "$out/throughput.txt" 2>&1
fi

SDL_VIDEODRIVER=dummy "$here/window_runs.sh" "$build" "$out" dummy
# A 400x300 screen: the largest window that fits is the 1x one.
xvfb-run -a -s "-screen 0 400x300x24" "$here/window_runs.sh" "$build" "$out" xvfb
xvfb-run -a -s "-screen 0 400x300x24" env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  "$here/window_runs.sh" "$build" "$out" xvfb-software
if [ -n "${DRIFT_SECONDS:-}" ]; then
  echo "== drift over $DRIFT_SECONDS s"
  SDL_VIDEODRIVER=dummy "$diagnostics" play --seconds "$DRIFT_SECONDS" > "$out/dummy-drift.txt" 2>&1
fi
echo "results in $out"
