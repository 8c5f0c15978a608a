#!/usr/bin/env bash
# Serves the build for the browser (scripts/build-web.sh) on this machine only
# and prints the address to open.  scripts/serve-web.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
[ -f build-web/launcher/vortan.wasm ] || { echo "nothing built yet: run scripts/build-web.sh" >&2; exit 2; }
echo "Vortan is at http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/launcher
