#!/usr/bin/env bash
# Builds everything with clang's AddressSanitizer and UndefinedBehaviorSanitizer
# (no recovery: the first report ends the program) into build-sanitize/ and
# runs the whole test suite there. Clang's, because its UndefinedBehaviorSanitizer
# also checks conversions of floating-point numbers to integers (a NaN or an
# out-of-range number read from a file), which GCC's leaves out. Extra
# arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --sanitize
jobs="${VORTAN_JOBS:-$(nproc)}"
# CI (CI=true) makes every warning an error.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
# A tree configured before with another compiler keeps it whatever CC and CXX
# say: start such a tree afresh.
if [ -f build-sanitize/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build-sanitize/CMakeCache.txt; then
  rm -rf build-sanitize
fi
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTAN_SANITIZE=ON \
      -DVORTAN_BUILD_BENCHMARKS=OFF -DVORTAN_WERROR="$werror" >/dev/null
cmake --build build-sanitize -j"$jobs"
# Leaks are errors too; every report names where it came from.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -f scripts/lsan.supp ]; then
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
fi
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" "$@"
