#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when
# they are missing. Uses sudo when not run as root. With --fuzz, also clang and
# its sanitizer and libFuzzer libraries (for scripts/fuzz.sh); with --package,
# the Debian packaging tools (for scripts/package.sh); with --web, the
# WebAssembly toolchain and the browser its tests run in (scripts/build-web.sh).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev libgtest-dev
          libgmock-dev libbenchmark-dev xvfb xdotool strace appstream desktop-file-utils python3)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "--package" ]; then
  packages+=(debhelper dpkg-dev fakeroot lintian)
fi
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten chromium nodejs python3)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
