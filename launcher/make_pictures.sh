#!/usr/bin/env bash
# Makes the README's pictures of the launcher and the game: runs the built
# vortan headless in a scratch home and copies its snapshots to docs/pictures.
# Usage: launcher/make_pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=$root/${1:-build}/launcher/vortan
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/.local/share/vortan/GFX"
# Two saved games in the first-run slots, practice level 2 unlocked.
"$root/${1:-build}/player_files/vortan-first-run" 'GFX\SM.gfx' |
  sed -e 's/^2,.*/2,"Ada     ",7,80\r/' -e 's/^5,.*/5,"Grace   ",12,100\r/' \
  > "$scratch/home/.local/share/vortan/GFX/SM.gfx"
printf '1100\r\n' > "$scratch/home/.local/share/vortan/game.dat"
# The logo ends at a key two seconds in, the title at another once its credit
# is up (noticed after its one-second hold).
cat > "$scratch/script.txt" <<'SCRIPT'
at 2 type x
at 11 type x
+3 snapshot menu
+0.2 type {DOWN}{ENTER}
+0.5 snapshot saved-games
+0.2 type {ESC}{HOME}{ENTER}
+3 snapshot level-intro
+0.2 type {SPACE}
+3 press RIGHT
+1.2 release RIGHT
+0.1 press DOWN
+0.6 release DOWN
+0.5 snapshot level
+0.2 type q
+2 type {ESC}{ENTER}
SCRIPT
(cd "$scratch" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$scratch/home" VORTAN_HEADLESS=script.txt \
  VORTAN_DATA="$root/data" "$program")
for picture in menu saved-games level-intro level; do
  cp "$scratch/$picture.png" "docs/pictures/$picture.png"
done
echo "pictures written to docs/pictures"
