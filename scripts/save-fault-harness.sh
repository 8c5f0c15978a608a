#!/usr/bin/env bash
# Crash-safe player files: runs a game again and again, each time with one
# failure injected by strace at one system call, and checks after each trial
# that every player file the game writes is byte for byte the old file or the
# new one.
#
#   scripts/save-fault-harness.sh [--program VORTAN1] [--scenario save|ending] [--naive] [--expect-failures]
#
# The scenarios are the game's own runs, vortan1 headless in a fresh player
# folder, each ending through the game's quit (which writes "speed.dat"; the
# "," key first lowers the speed, so the new file differs from the old):
#   save:   level 1, F2, slot 3, the name "Pat": "GFX\SM.gfx" and "speed.dat";
#   ending: practice level 1 with its exit beside the player, walked into:
#           "game.dat" and "speed.dat".
# A first run without faults traces every system call and gives the new
# files; the calls of a scenario run from the first one that names one of its
# files (or their temporaries) to the end of the program. Then, for every
# such call:
#   - SIGKILL on entry (so also right after the call before it);
#   - EIO and ENOSPC returned by each write, fsync, fdatasync, close, rename,
#     unlink and open.
# A trial fails when a file is neither old nor new, or when the program ended
# with status 0 after an injected error that kept a new file from being
# written (a failure reported as success). A trial whose fault did not land
# on the call it aimed at is counted apart as missed.
#
# --naive runs the save scenario's trials on a naive writer of the saved
# games (truncate, then write in place) built from
# tools/save_fault_harness/naive_writer.cpp, to show that the harness catches
# one; with --expect-failures the exit status is 0 only when some trial
# failed (and none was missed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${VORTAN1:-$root/build/game/vortan1}"
naive=0
expect_failures=0
scenarios=(save ending)
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program="$(realpath "$2")"; shift 2 ;;
    --scenario) scenarios=("$2"); shift 2 ;;
    --naive) naive=1; scenarios=(save); shift ;;
    --expect-failures) expect_failures=1; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
command -v strace >/dev/null || { echo "strace is needed (scripts/install-deps.sh installs it)" >&2; exit 2; }

# In a build with the sanitizers, the leak check at the end of a run cannot
# stop the threads of a process that strace already traces; the rest of the
# suite looks for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work="$(mktemp -d "${TMPDIR:-/tmp}/vortan-save-faults-XXXXXX")"
trap 'rm -rf "$work"' EXIT

if [ "$naive" -eq 1 ]; then
  c++ -O1 -o "$work/naive_writer" "$root/tools/save_fault_harness/naive_writer.cpp"
  run=("$work/naive_writer")
else
  [ -x "$program" ] || { echo "no game program at $program (build it, or pass --program)" >&2; exit 2; }
  run=("$program" /V7R4TN1GO)
fi

# The shipped pictures and levels, and practice level 1 with its exit pass
# just right of the player.
data="$work/data"
cp -r "$root/data" "$data"
printf '20,0,100,100,4\r\n12,0,110,100\r\n0,0,0,0,0,0\r\n' >"$data/levels/level32"

# The player's files before, as a new player has them: ten empty slots, the
# default speed, no flags (printed by the player files' own program).
first_run="${VORTAN_FIRST_RUN:-$root/build/player_files/vortan-first-run}"
[ -x "$first_run" ] || { echo "no $first_run (build it, or set VORTAN_FIRST_RUN)" >&2; exit 2; }
old="$work/old"
mkdir -p "$old/GFX"
"$first_run" 'GFX\SM.gfx' >"$old/GFX/SM.gfx"
"$first_run" speed.dat >"$old/speed.dat"
"$first_run" game.dat >"$old/game.dat"
printf '0\r\n' >"$old/LG.FLG"

scenario_files() {
  case "$1" in
    save) if [ "$naive" -eq 1 ]; then echo "GFX/SM.gfx"; else echo "GFX/SM.gfx speed.dat"; fi ;;
    ending) echo "game.dat speed.dat" ;;
  esac
}

# A fresh player folder for one run of the scenario.
make_player() {
  local scenario="$1" dir="$2"
  rm -rf "$dir"
  cp -r "$old" "$dir"
  case "$scenario" in
    save)
      printf '1\r\n' >"$dir/LW.CHK"
      cat >"$dir/play.script" <<'SCRIPT'
at 1 press SPACE
+0.1 release SPACE
+0.3 type ,
+0.5 press F2
+0.1 release F2
+0.5 type 3{ENTER}
+0.5 type Pat{ENTER}
+1 quit
SCRIPT
      ;;
    ending)
      printf '32\r\n' >"$dir/LW.CHK"
      # Walk into the exit, give the (empty) code of a practice level, a key
      # at "Press a key...".
      cat >"$dir/play.script" <<'SCRIPT'
at 1 press SPACE
+0.1 release SPACE
+0.3 type ,
at 2 press RIGHT
+0.5 release RIGHT
at 4 type {ENTER}
at 30 press SPACE
+0.1 release SPACE
at 40 quit
SCRIPT
      ;;
  esac
}

# Runs the scenario in $1 under strace with the extra strace arguments; the
# trace goes to $1/trace, the exit status to stdout.
run_game() {
  local dir="$1"
  shift
  local status=0
  # (The shell's notice of a killed child goes nowhere: kills are the point.)
  { (cd "$dir" && VORTAN_DATA="$data" VORTAN_HEADLESS=play.script \
       timeout 120 strace -f -o trace "$@" "${run[@]}" >stdout 2>stderr); } 2>/dev/null || status=$?
  echo "$status"
}

# The files of the scenario in $2 compared with the old and the new ones; a
# line saying what is wrong, or nothing.
judge() {
  local scenario="$1" dir="$2" kind="$3" status="$4" file
  # A program that waits forever after a fault has lost the player's game
  # as surely as a spoilt file; timeout ends it with 124.
  if [ "$status" -eq 124 ]; then echo "the program hung and was stopped after 120 s"; return; fi
  for file in $(scenario_files "$scenario"); do
    if [ ! -f "$dir/$file" ]; then echo "$file is missing"; return; fi
    if cmp -s "$dir/$file" "$old/$file"; then
      if ! cmp -s "$old/$file" "$new/$file" && [ "$kind" != KILL ] && [ "$status" -eq 0 ]; then
        echo "$file was not written but the program ended with status 0"; return
      fi
    elif ! cmp -s "$dir/$file" "$new/$file"; then
      echo "$file is neither the old nor the new file ($(wc -c <"$dir/$file") bytes)"; return
    fi
  done
}

all_failed=0 all_missed=0
for scenario in "${scenarios[@]}"; do
  files=$(scenario_files "$scenario")
  # The baseline: every call, and the new files.
  base="$work/base-$scenario"
  make_player "$scenario" "$base"
  status=$(run_game "$base")
  [ "$status" -eq 0 ] || { echo "$scenario without faults ended with status $status" >&2; cat "$base/stderr" >&2; exit 2; }
  new="$work/new-$scenario"
  rm -rf "$new"
  cp -r "$base" "$new"
  for file in $files; do
    if cmp -s "$old/$file" "$new/$file"; then echo "$scenario without faults did not change $file" >&2; exit 2; fi
  done
  # The files and their temporaries as the trace spells them.
  pattern=$(for file in $files; do echo "$file"; done | sed -E 's/\.([a-z]+)$/2?.\1/; s/\./\\./g' | paste -sd'|')
  # The calls of the scenario: "pid name occurrence key" per line, where the
  # occurrence counts the calls of that name by that process from its start
  # (what strace's when= counts) and the key is the call's name and first
  # argument, to check that a fault landed where it was aimed.
  awk -v pattern="$pattern" '
    { pid = $1; line = $0; sub(/^[0-9]+ +/, "", line)
      if (line !~ /^[a-z_0-9]+\(/) next
      name = line; sub(/\(.*/, "", name)
      # The random letters of the name of a new file touch no file, nor do
      # the memory calls, whose order differs from run to run under the
      # allocator of the sanitizers: a kill at one of them leaves the files as a
      # kill at the next call that is kept.
      if (name == "getrandom" || name ~ /^(mmap|munmap|mremap|mprotect|madvise|brk)$/) next
      count[pid, name]++
      key = line; sub(/, .*/, "", key); sub(/\) *=.*/, "", key)
      # A new file gets a unique six-letter tail; addresses differ too.
      gsub(/\.vortan-[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]"/, ".vortan-XXXXXX\"", key)
      gsub(/0x[0-9a-f]+/, "0x", key)
      n++; pids[n] = pid; names[n] = name; occ[n] = count[pid, name]; keys[n] = key
      if (!first && tolower(line) ~ ("\"(\\./)?(" tolower(pattern) ")\"")) first = n }
    END {
      if (!first) exit 1
      # From the first touch to the end of the program.
      for (i = first; i <= n; i++) print pids[i], names[i], occ[i], keys[i]
    }' "$base/trace" >"$work/calls" || { echo "the trace of $scenario never touches $files" >&2; exit 2; }
  main_pid=$(head -1 "$work/calls" | cut -d' ' -f1)

  trials=0 failures=0 missed=0 kills=0 errors=0
  failure_lines=()
  trial() {  # kind name occurrence key
    local kind="$1" name="$2" occurrence="$3" key="$4"
    local dir="$work/trial" inject
    make_player "$scenario" "$dir"
    if [ "$kind" = KILL ]; then inject="inject=$name:signal=KILL:when=$occurrence"
    else inject="inject=$name:error=$kind:when=$occurrence"; fi
    local status
    status=$(run_game "$dir" -e "$inject")
    trials=$((trials + 1))
    # Where the fault landed, as the trace shows it.
    local landed
    if [ "$kind" = KILL ]; then
      landed=$(grep -E '^[0-9]+ +[a-z_0-9]+\(.*= \?$' "$dir/trace" | tail -1 || true)
      grep -q 'killed by SIGKILL' "$dir/trace" || landed=""
    else
      landed=$(grep -E "\(INJECTED\)" "$dir/trace" | head -1 || true)
    fi
    landed_key=$(echo "$landed" | sed -E 's/^[0-9]+ +//; s/, .*//; s/\) *=.*//; s/ <unfinished \.\.\.>//; s/\.vortan-[A-Za-z0-9]{6}"/.vortan-XXXXXX"/g; s/0x[0-9a-f]+/0x/g')
    if [ -z "$landed" ] || [ "$landed_key" != "$key" ]; then
      missed=$((missed + 1))
      failure_lines+=("missed    $kind at $name #$occurrence ($key): landed on '${landed_key:-nothing}'")
      return
    fi
    local verdict
    verdict=$(judge "$scenario" "$dir" "$kind" "$status")
    if [ -n "$verdict" ]; then
      failures=$((failures + 1))
      failure_lines+=("FAILED    $kind at $name #$occurrence ($key), status $status: $verdict")
    fi
  }

  while read -r pid name occurrence key; do
    [ "$pid" = "$main_pid" ] || continue
    trial KILL "$name" "$occurrence" "$key"
    kills=$((kills + 1))
    case "$name" in
      write|fsync|fdatasync|close|rename|renameat|renameat2|openat|open|unlink|unlinkat)
        trial EIO "$name" "$occurrence" "$key"
        trial ENOSPC "$name" "$occurrence" "$key"
        errors=$((errors + 2)) ;;
    esac
  done <"$work/calls"

  what="vortan1"
  [ "$naive" -eq 1 ] && what="naive writer"
  for line in "${failure_lines[@]+"${failure_lines[@]}"}"; do echo "$line"; done
  echo "save fault harness ($what, $scenario: $files): $(wc -l <"$work/calls") calls, $trials trials" \
       "($kills kills, $errors injected errors), $failures failed, $missed missed"
  all_failed=$((all_failed + failures))
  all_missed=$((all_missed + missed))
done

if [ "$expect_failures" -eq 1 ]; then
  [ "$all_failed" -gt 0 ] && [ "$all_missed" -eq 0 ]
else
  [ "$all_failed" -eq 0 ] && [ "$all_missed" -eq 0 ]
fi
