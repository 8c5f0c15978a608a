#!/usr/bin/env bash
# Builds the Debian package with its tests (scripts/package.sh, lintian
# included), installs it on this machine, checks its metadata, runs the
# installed vortan (its version, and a short headless game through
# tests/launcher/install_check.sh) and removes it again. Needs root or sudo.
# Refuses when a vortan package is installed already, to leave it alone.
set -euo pipefail
cd "$(dirname "$0")/.."
# apt-get as root, keeping it from asking questions (sudo drops the
# environment).
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "test-package: installing the package needs root: run this as root, or install sudo" >&2
    exit 1
  }
  as_root=(sudo "${as_root[@]}")
fi
if dpkg-query -W -f='${Status}' vortan 2>/dev/null | grep -q "install ok installed"; then
  echo "test-package: a vortan package is installed already; remove it first" >&2
  exit 1
fi
scripts/package.sh
version=$(dpkg-parsechangelog -S Version)
deb=$(ls dist/vortan_"$version"_*.deb)
"${as_root[@]}" apt-get install -y -qq "./$deb" >/dev/null
trap '"${as_root[@]}" apt-get remove --purge -y -qq vortan >/dev/null' EXIT
/usr/games/vortan --version
appstreamcli validate --no-net /usr/share/metainfo/io.github.vortan.Vortan.metainfo.xml
desktop-file-validate /usr/share/applications/vortan.desktop
tests/launcher/install_check.sh --installed /usr games lib/games/vortan
"${as_root[@]}" apt-get remove --purge -y -qq vortan >/dev/null
trap - EXIT
if [ -e /usr/games/vortan ] || [ -e /usr/lib/games/vortan ] || [ -e /usr/share/vortan ]; then
  echo "test-package: the package left files behind" >&2
  exit 1
fi
echo "test-package: $deb built, installed, played and removed"
