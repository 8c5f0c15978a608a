#!/usr/bin/env bash
# Configures and builds into build/ (extra arguments go to cmake's configure).
set -euo pipefail
cd "$(dirname "$0")/.."
# CI (CI=true) makes every warning an error.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTAN_WERROR="$werror" "$@" >/dev/null
cmake --build build -j"$(nproc)"
