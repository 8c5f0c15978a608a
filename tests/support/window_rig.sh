# The window checks' rig, sourced by their scripts: an X server of their own
# (Xvfb) and the built launcher in it, driven by xdotool.
#   start_x_server NAME   $scratch (a folder removed at the end) and DISPLAY
#   start_game [ARGS]     the launcher in the background on a fresh player's
#                         folders in $scratch, $window its window
# $vortan is the launcher; $game its process once started.
game=""
xvfb=""
start_x_server() {
  scratch=$(mktemp -d "/tmp/vortan-$1-XXXXXX")
  # -noreset: the server must not reset (refusing connections a while) each
  # time its last client goes, as between two games and every xdotool.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb=$!
  # The programs killed are waited for before their folder goes: a launcher
  # still running would fill it again.
  trap 'kill $game $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
  for _ in $(seq 600); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$scratch/display")"
}
start_game() {
  env -u SDL_VIDEODRIVER -u VORTAN_HEADLESS HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/data" "$vortan" --skip-intro --scale 2 --no-sound "$@" >"$scratch/log" 2>&1 &
  game=$!
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Vortan$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "no window"; cat "$scratch/log"; exit 1; }
}
