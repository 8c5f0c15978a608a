#!/usr/bin/env bash
# Installs what is missing, builds and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -x build/launcher/vortan ]; then
  exec build/launcher/vortan "$@"
fi
exec build/game/vortan1 /V7R4TN1GO "$@"
