#!/usr/bin/env bash
# Installs what is missing (Emscripten, and the browser the tests use) and
# builds the launcher for the browser into build-web/: the page (web/, put
# there by scripts/web-page.mjs), and vortan.js, vortan.wasm and vortan.data
# (the pictures and levels) beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
# Debian's Emscripten finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# CI (CI=true) makes every warning an error, as for the desktop build.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVORTAN_WERROR="$werror" >/dev/null
cmake --build build-web -j"${VORTAN_JOBS:-$(nproc)}" --target vortan
node scripts/web-page.mjs build-web/launcher
echo "built build-web/launcher/index.html"
