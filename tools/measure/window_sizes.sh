#!/usr/bin/env bash
# The window figures at the sizes players get, beside two peers measured in
# the same run under the same X server:
#
#   tools/measure/window_sizes.sh BUILD-DIR [OUT-DIR]
#
# One Xvfb at 1920x1080 (24 bits), no graphics card: SDL takes its software
# path. Three sizes: the 1x window (320x240), the default window (the
# largest whole scale that fits nine tenths of the desktop: 4x, 1280x960)
# and full screen. At each: the game playing the busiest shipped level (31,
# the player shuffling), at the level intro's "Press a key...", key to
# present, and start-up, with the X server's CPU over the same spans; then
# Chocolate Doom (Freedoom, its demos playing) at the same size and DOSBox
# at its prompt (its own window size, or full screen), CPU of the program
# and of the X server read from /proc.
#
# The peers are Debian's chocolate-doom, freedoom and dosbox, installed here
# with apt-get when missing (as root; the build never needs them). Sound
# goes to SDL's dummy audio driver for every program. Set SECONDS_EACH to
# change the length of each CPU span (default 20), PRESSES for the latency
# runs (default 200), SIZES to measure only some of "1x default fullscreen".
set -euo pipefail
build="$(readlink -f "$1")"
out="$(readlink -f "${2:-measure-sizes}")"
here="$(cd "$(dirname "$0")" && pwd)"
diagnostics="$build/tools/measure/vortan-diagnostics"
seconds="${SECONDS_EACH:-20}"
presses="${PRESSES:-200}"
sizes="${SIZES:-1x default fullscreen}"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
export PATH="$PATH:/usr/games"

need=()
command -v chocolate-doom >/dev/null || need+=(chocolate-doom)
[ -e /usr/share/games/doom/freedoom1.wad ] || need+=(freedoom)
command -v dosbox >/dev/null || need+=(dosbox)
command -v Xvfb >/dev/null || need+=(xvfb)
if [ "${#need[@]}" -gt 0 ]; then
  echo "== installing ${need[*]}"
  apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
peer_home="$(mktemp -d)"
trap 'kill $xserver 2>/dev/null || true; rm -rf "$peer_home"' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export VORTAN_X_SERVER_PID=$xserver

{
  echo "date $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "build $build"
  echo "nproc $(nproc)"
  lscpu | grep -E "Model name|Hypervisor" || true
  echo "load $(cat /proc/loadavg)"
  echo "screen 1920x1080x24 Xvfb"
  dpkg-query -W -f '${Package} ${Version}\n' libsdl2-2.0-0 chocolate-doom freedoom dosbox xvfb 2>/dev/null || true
} > "$out/machine.txt"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU of PID and of the X server over SECONDS, after SETTLE seconds.
cpu_of_pid() {
  local pid="$1" settle="$2"
  sleep "$settle"
  if [ ! -e "/proc/$pid/stat" ]; then echo "exited before the measurement"; return; fi
  local before server_before start after server_after stop hz
  before=$(ticks "$pid"); server_before=$(ticks "$xserver"); start=$(date +%s.%N)
  sleep "$seconds"
  after=$(ticks "$pid"); server_after=$(ticks "$xserver"); stop=$(date +%s.%N)
  hz=$(getconf CLK_TCK)
  echo "process_cpu_percent $(echo "scale=2; 100 * ($after - $before) / $hz / ($stop - $start)" | bc) %"
  echo "x_server_cpu_percent $(echo "scale=2; 100 * ($server_after - $server_before) / $hz / ($stop - $start)" | bc) %"
  echo "peak_memory $(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status") MiB"
}

for size in $sizes; do
  case "$size" in
    1x) ours=(--scale 1) doom=(-window -geometry 320x240) box=() ;;
    default) ours=() doom=(-window -geometry 1280x960) box=() ;;
    fullscreen) ours=(--fullscreen) doom=(-fullscreen) box=(-fullscreen) ;;
    *) echo "unknown size $size" >&2; exit 2 ;;
  esac
  echo "== $size"
  "$diagnostics" sleep-baseline --seconds "$seconds" > "$out/$size-sleep-baseline.txt" 2>&1
  "$diagnostics" play --level 31 --seconds "$seconds" "${ours[@]}" > "$out/$size-play.txt" 2>&1
  "$diagnostics" intro-idle --seconds "$seconds" "${ours[@]}" > "$out/$size-intro-idle.txt" 2>&1
  "$diagnostics" latency --presses "$presses" "${ours[@]}" > "$out/$size-latency.txt" 2>&1
  "$here/startup.sh" "$build" 10 "${ours[@]}" > "$out/$size-startup.txt" 2>&1

  mkdir -p "$peer_home/doom"
  HOME="$peer_home/doom" chocolate-doom -iwad /usr/share/games/doom/freedoom1.wad -nosound -nomusic \
    "${doom[@]}" >"$peer_home/doom.log" 2>&1 &
  peer=$!
  cpu_of_pid "$peer" 3 > "$out/$size-chocolate-doom.txt"
  kill "$peer" 2>/dev/null || true; wait "$peer" 2>/dev/null || true

  mkdir -p "$peer_home/dosbox"
  HOME="$peer_home/dosbox" dosbox "${box[@]}" >"$peer_home/dosbox.log" 2>&1 &
  peer=$!
  cpu_of_pid "$peer" 3 > "$out/$size-dosbox.txt"
  kill "$peer" 2>/dev/null || true; wait "$peer" 2>/dev/null || true
done
echo "results in $out"
