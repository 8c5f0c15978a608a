#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs every target, or the ones named, for SECONDS each
# (default 60). Prints per target the executions, the crashes of this run (distinct
# inputs that crashed, hung, leaked or broke a reader's promise) and where
# they were kept.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      targets: read_items sprites level
#                                             saved_game start_files progress_file
#                                             script settings level_checker
#                                             pack_file editor_level recording
#
# Seeds come from fuzz/corpus/TARGET (kept in the repository); what the
# fuzzer finds is kept in build-fuzz/corpus/TARGET, crashes in
# build-fuzz/crashes/TARGET. A crash input replays with
#   build-fuzz/fuzz/fuzz_TARGET CRASH-FILE
# and becomes a regression test when it is copied into fuzz/regressions/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
all_targets=(read_items sprites level saved_game start_files progress_file script settings level_checker pack_file
             editor_level recording)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
jobs="${VORTAN_JOBS:-2}"
scripts/install-deps.sh --fuzz

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORTAN_FUZZ=ON -DVORTAN_SANITIZE=ON -DVORTAN_BUILD_TESTS=OFF -DVORTAN_BUILD_BENCHMARKS=OFF >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
cmake --build build-fuzz -j"$jobs" "${build_targets[@]}" >/dev/null

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

printf '%-14s %12s %8s %8s  %s\n' target executions crashes seconds "kept in"
total_crashes=0
for t in "${targets[@]}"; do
  program="build-fuzz/fuzz/fuzz_$t"
  corpus="build-fuzz/corpus/$t"
  crashes="build-fuzz/crashes/$t"
  log="build-fuzz/logs/$t.log"
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  : >"$log"
  options=(-timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1
           "-artifact_prefix=$crashes/")
  [ -f "fuzz/dict/$t.dict" ] && options+=("-dict=fuzz/dict/$t.dict")
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds+=("fuzz/corpus/$t")
  runs=0
  start=$(date +%s)
  # Crashes of earlier runs stay in the folder; only new ones count.
  stamp="build-fuzz/logs/$t.start"
  touch "$stamp"
  # libFuzzer stops at a crash; start it again on the time that is left.
  while :; do
    left=$((seconds - ($(date +%s) - start)))
    [ "$left" -gt 0 ] || break
    set +e
    "$program" "${options[@]}" -max_total_time="$left" "$corpus" "${seeds[@]}" >"$log.run" 2>&1
    status=$?
    set -e
    # The final count, or after a crash the last progress line ("#N ...").
    done_runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log.run" | tail -1 | grep -o '[0-9]*$' || true)
    [ -n "$done_runs" ] || done_runs=$(grep -a -o '^#[0-9]*' "$log.run" | tail -1 | tr -d '#' || true)
    runs=$((runs + ${done_runs:-0}))
    cat "$log.run" >>"$log"
    rm -f "$log.run"
    echo "# run ended with status $status" >>"$log"
    [ "$status" -ne 0 ] || break
  done
  found=$(find "$crashes" -type f -newer "$stamp" | wc -l)
  total_crashes=$((total_crashes + found))
  printf '%-14s %12d %8d %8d  %s\n' "$t" "$runs" "$found" "$seconds" "$crashes"
done
[ "$total_crashes" -eq 0 ]
