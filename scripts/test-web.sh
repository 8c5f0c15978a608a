#!/usr/bin/env bash
# The browser tests: builds the launcher for the browser (scripts/build-web.sh)
# and, when it is missing, the desktop build they compare it with, then plays
# both in headless Chromium (tests/web/). Pictures of what the page showed are
# kept in build-web/test-shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
[ -x build/launcher/vortan ] || scripts/build.sh
node --test tests/web/
