#!/usr/bin/env bash
# The long random-input soak: seeded random key streams played headless over
# the levels, under AddressSanitizer and UndefinedBehaviorSanitizer (no
# recovery), with the game's state, the machine and the player's files
# checked throughout. Builds soak_tests into build-soak/ (or --build DIR).
#
#   scripts/soak.sh [--seed N] [--games G] [--passes P] [--levels 1-34]
#   scripts/soak.sh --level L --game-seed S [--passes P] [--route-first]
#
# --games: games per level (default 20; even ones random keys from the
# level's start at speed 0, odd ones the level's route first, then random
# keys); --passes: the most main-loop passes of a game (default 200000).
# The second form plays one game again, as a failure prints it. --verbose
# prints a line for every game; --keep keeps every game's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=1 games=20 passes=200000 levels=1-34 game_seed= route_first=0 build=build-soak verbose=0 keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --passes) passes="$2"; shift 2 ;;
    --levels|--level) levels="$2"; shift 2 ;;
    --game-seed) game_seed="$2"; shift 2 ;;
    --route-first) route_first=1; shift ;;
    --build) build="$2"; shift 2 ;;
    --verbose) verbose=1; shift ;;
    --keep) keep=1; shift ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
jobs="${VORTAN_JOBS:-2}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTAN_SANITIZE=ON -DVORTAN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target soak_tests
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export VORTAN_SOAK_SEED="$seed" VORTAN_SOAK_GAMES="$games" VORTAN_SOAK_PASSES="$passes" VORTAN_SOAK_LEVELS="$levels"
export VORTAN_SOAK_VERBOSE="$verbose"
if [ -n "$game_seed" ]; then export VORTAN_SOAK_GAME_SEED="$game_seed" VORTAN_SOAK_ROUTE_FIRST="$route_first"; fi
if [ -n "$keep" ]; then export VORTAN_SOAK_KEEP=1; fi
start=$(date +%s)
status=0
"$build/tests/soak/soak_tests" --gtest_filter=Soak.RandomKeysOnEveryLevel || status=$?
echo "soak: $(( $(date +%s) - start )) s"
exit "$status"
