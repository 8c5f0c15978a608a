#!/usr/bin/env bash
# Installs what is missing, builds and starts the game in a window. The game
# runs in the folder this script was started from, so F12's pictures land
# there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(cd "$root" && scripts/install-deps.sh && scripts/build.sh)
if [ -x "$root/build/launcher/vortan" ]; then
  exec "$root/build/launcher/vortan" "$@"
fi
exec "$root/build/game/vortan1" /V7R4TN1GO "$@"
