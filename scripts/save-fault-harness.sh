#!/usr/bin/env bash
# Crash-safe saves: runs a save again and again, each time with one failure
# injected by strace at one system call of the save, and checks after each
# trial that "GFX\SM.gfx" is byte for byte the old file or the new one.
#
#   scripts/save-fault-harness.sh [--program VORTAN1] [--naive] [--expect-failures]
#
# The save is the game's own: vortan1 started headless on level 1 in a fresh
# player folder, F2, slot 3, the name "Pat". A first run without faults
# traces every system call and gives the new file; the save is the calls from
# the first one that names the saved-games file (or its temporary) to the
# last, with the syncs and closes that follow it. Then, for every call of the
# save:
#   - SIGKILL on entry (so also right after the call before it), and right
#     after the last call;
#   - EIO and ENOSPC returned by each write, fsync, fdatasync, close, rename
#     and open.
# A trial fails when the file is neither old nor new, or when the program
# ended with status 0 after an injected error that kept the new file from
# being saved (a failure reported as success). A trial whose fault did not
# land on the call it aimed at is counted apart as missed.
#
# --naive runs the same trials on a naive writer (truncate, then write in
# place) built from tools/save_fault_harness/naive_writer.cpp, to show that
# the harness catches one; with --expect-failures the exit status is 0 only
# when some trial failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${VORTAN1:-$root/build/game/vortan1}"
naive=0
expect_failures=0
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program="$(realpath "$2")"; shift 2 ;;
    --naive) naive=1; shift ;;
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

# The saved games before: ten empty slots.
old_file="$work/old.gfx"
for slot in 0 1 2 3 4 5 6 7 8 9; do printf '%d,"*Nothing",0,0\r\n' "$slot"; done >"$old_file"

# A fresh player folder for one run.
make_player() {
  local dir="$1"
  rm -rf "$dir"
  mkdir -p "$dir/GFX"
  printf '1\r\n' >"$dir/LW.CHK"
  printf '0\r\n' >"$dir/LG.FLG"
  printf ' 70 \r\n' >"$dir/speed.dat"
  printf '0000\r\n' >"$dir/game.dat"
  cp "$old_file" "$dir/GFX/SM.gfx"
  cat >"$dir/save.script" <<'EOF'
at 1 press SPACE
+0.1 release SPACE
+0.5 press F2
+0.1 release F2
+0.5 type 3{ENTER}
+0.5 type Pat{ENTER}
+1 quit
EOF
}

# Runs the save in $1 under strace with the extra strace arguments; the trace
# goes to $1/trace, the exit status to stdout.
run_save() {
  local dir="$1"
  shift
  local status=0
  # (The shell's notice of a killed child goes nowhere: kills are the point.)
  { (cd "$dir" && VORTAN_DATA="$root/data" VORTAN_HEADLESS=save.script \
       timeout 120 strace -f -o trace "$@" "${run[@]}" >stdout 2>stderr); } 2>/dev/null || status=$?
  echo "$status"
}

# The baseline: every call, and the new file.
base="$work/base"
make_player "$base"
status=$(run_save "$base")
[ "$status" -eq 0 ] || { echo "the save without faults ended with status $status" >&2; cat "$base/stderr" >&2; exit 2; }
new_file="$work/new.gfx"
cp "$base/GFX/SM.gfx" "$new_file"
if cmp -s "$old_file" "$new_file"; then echo "the save without faults changed nothing" >&2; exit 2; fi

# The calls of the save: "pid name occurrence key" per line, where the
# occurrence counts the calls of that name by that process from its start
# (what strace's when= counts) and the key is the call's name and first
# argument, to check that a fault landed where it was aimed.
awk '
  { pid = $1; line = $0; sub(/^[0-9]+ +/, "", line)
    if (line !~ /^[a-z_0-9]+\(/) next
    name = line; sub(/\(.*/, "", name)
    count[pid, name]++
    key = line; sub(/, .*/, "", key); sub(/\) *=.*/, "", key)
    n++; pids[n] = pid; names[n] = name; occ[n] = count[pid, name]; keys[n] = key
    if (tolower(line) ~ /gfx\/sm2?\.gfx/) { if (!first) first = n; last = n } }
  END {
    if (!first) exit 1
    # The syncs and closes that finish the save, and the directory sync.
    while (last < n && names[last + 1] ~ /^(close|fsync|fdatasync|write)$/ || \
           (last < n && names[last + 1] == "openat" && keys[last + 1] ~ /GFX"?$/)) last++
    for (i = first; i <= last + 1 && i <= n; i++) print pids[i], names[i], occ[i], keys[i]
  }' "$base/trace" >"$work/calls" || { echo "the trace shows no save" >&2; exit 2; }
main_pid=$(head -1 "$work/calls" | cut -d' ' -f1)

trials=0 failures=0 missed=0 kills=0 errors=0
failure_lines=()
trial() {  # kind name occurrence key
  local kind="$1" name="$2" occurrence="$3" key="$4"
  local dir="$work/trial" inject
  make_player "$dir"
  if [ "$kind" = KILL ]; then inject="inject=$name:signal=KILL:when=$occurrence"
  else inject="inject=$name:error=$kind:when=$occurrence"; fi
  local status
  status=$(run_save "$dir" -e "$inject")
  trials=$((trials + 1))
  # Where the fault landed, as the trace shows it.
  local landed
  if [ "$kind" = KILL ]; then
    landed=$(grep -E '^[0-9]+ +[a-z_0-9]+\(.*= \?$' "$dir/trace" | tail -1 || true)
    grep -q 'killed by SIGKILL' "$dir/trace" || landed=""
  else
    landed=$(grep -E "\(INJECTED\)" "$dir/trace" | head -1 || true)
  fi
  landed_key=$(echo "$landed" | sed -E 's/^[0-9]+ +//; s/, .*//; s/\) *=.*//; s/ <unfinished \.\.\.>//')
  if [ -z "$landed" ] || [ "$landed_key" != "$key" ]; then
    missed=$((missed + 1))
    failure_lines+=("missed    $kind at $name #$occurrence ($key): landed on '${landed_key:-nothing}'")
    return
  fi
  local saved="$dir/GFX/SM.gfx" verdict=""
  if [ ! -f "$saved" ]; then verdict="GFX/SM.gfx is missing"
  elif cmp -s "$saved" "$old_file"; then
    [ "$kind" = KILL ] || [ "$status" -ne 0 ] || verdict="the save was lost but the program ended with status 0"
  elif cmp -s "$saved" "$new_file"; then :
  else verdict="GFX/SM.gfx is neither the old nor the new file ($(wc -c <"$saved") bytes)"
  fi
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
echo "save fault harness ($what): $(wc -l <"$work/calls") calls, $trials trials ($kills kills, $errors injected errors), $failures failed, $missed missed"
if [ "$expect_failures" -eq 1 ]; then
  [ "$failures" -gt 0 ] && [ "$missed" -eq 0 ]
else
  [ "$failures" -eq 0 ] && [ "$missed" -eq 0 ]
fi
