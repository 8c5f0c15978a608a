#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when
# they are missing. Uses sudo when not run as root. With --fuzz or --sanitize,
# also clang and its sanitizer and libFuzzer libraries (for scripts/fuzz.sh and
# scripts/test-sanitize.sh); with --package,
# the Debian packaging tools (for scripts/package.sh); with --web, the
# WebAssembly toolchain and the browser its tests run in (scripts/build-web.sh);
# with --style, only clang-format and git (scripts/check-style.sh).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev libgtest-dev
          libgmock-dev libbenchmark-dev xvfb xdotool strace appstream desktop-file-utils python3)
if [ "${1:-}" = "--fuzz" ] || [ "${1:-}" = "--sanitize" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "--style" ]; then
  packages=(clang-format git)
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
  # As root apt-get runs as it is; otherwise through sudo, with the setting
  # that keeps apt from asking questions (sudo drops the environment).
  as_root=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: these Debian packages are missing: ${missing[*]}; install them as root (apt-get install), or install sudo to let this script do it" >&2
      exit 1
    fi
    as_root=(sudo "${as_root[@]}")
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
fi
