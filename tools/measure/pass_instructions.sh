#!/usr/bin/env bash
# Instructions per main-loop pass, counted by callgrind (repeatable on a
# shared machine, unlike times): runs bench_main_loop_pass_bench under
# valgrind once per benchmark and divides the instructions collected inside
# measured_pass (or measured_hazards) by its calls.
#
#   tools/measure/pass_instructions.sh [build-dir] [benchmark-regex]
#
# Default build folder: build; default benchmarks: the busy fixture, its
# hazard part, and the shipped levels 29, 30 and 31.
set -euo pipefail
build="${1:-build}"
filter="${2:-busy_fixture|main_loop_pass_level/(29|30|31)/}"
bench="$build/bench/bench_main_loop_pass_bench"
[ -x "$bench" ] || { echo "no $bench: build the target bench_main_loop_pass_bench first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names="$("$bench" --benchmark_list_tests | grep -E "$filter")"
printf '%-44s %14s %10s %14s\n' benchmark instructions calls per_pass
for name in $names; do
  case "$name" in
    hazards_only*) function=measured_hazards callee=vortan::game::update_cannons ;;
    *) function=measured_pass callee=vortan::game::run_pass ;;
  esac
  out="$work/callgrind.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*::${function}(*" \
    "$bench" --benchmark_filter="^${name}\$" --benchmark_min_time=0.01 >/dev/null 2>"$work/valgrind.log"
  # Collected instructions (the summary line), and the calls of the game
  # operation the measured function makes exactly once (run_pass, or
  # update_cannons for the hazard part): callgrind counts the calls made
  # inside the collected part, not the call that switches collection on.
  python3 - "$out" "$callee" "$name" <<'PY'
import re, sys
path, callee, name = sys.argv[1], sys.argv[2], sys.argv[3]
total = 0
calls = 0
names = {}
current = ""
with open(path) as f:
    for line in f:
        if line.startswith("summary:") or line.startswith("totals:"):
            total = int(line.split()[1])
            continue
        m = re.match(r"(c?)fn=\((\d+)\)(?: (.*))?", line)
        if m:
            if m.group(3):
                names[m.group(2)] = m.group(3).strip()
            # A cfn= line names the callee of the calls= line after it.
            current = names.get(m.group(2), "") if m.group(1) else ""
            continue
        m = re.match(r"calls=(\d+)", line)
        if m and current.startswith(callee + "("):
            calls += int(m.group(1))
per_pass = total / calls if calls else float("nan")
print(f"{name:44s} {total:14d} {calls:10d} {per_pass:14.0f}")
PY
done
