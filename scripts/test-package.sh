#!/usr/bin/env bash
# Builds the Debian package without its tests (scripts/package.sh, lintian
# included), installs it on this machine, checks its metadata, runs the
# installed vortan (its version, and a short headless game through
# tests/launcher/install_check.sh) and removes it again. Needs root or sudo.
# Refuses when a vortan package is installed already, to leave it alone.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if dpkg-query -W -f='${Status}' vortan 2>/dev/null | grep -q "install ok installed"; then
  echo "test-package: a vortan package is installed already; remove it first" >&2
  exit 1
fi
DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" scripts/package.sh
version=$(dpkg-parsechangelog -S Version)
deb=$(ls dist/vortan_"$version"_*.deb)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "./$deb" >/dev/null
trap '"${sudo_cmd[@]}" apt-get remove --purge -y -qq vortan >/dev/null' EXIT
/usr/games/vortan --version
appstreamcli validate --no-net /usr/share/metainfo/io.github.vortan.Vortan.metainfo.xml
desktop-file-validate /usr/share/applications/vortan.desktop
tests/launcher/install_check.sh --installed /usr games
"${sudo_cmd[@]}" apt-get remove --purge -y -qq vortan >/dev/null
trap - EXIT
if [ -e /usr/games/vortan ] || [ -e /usr/share/vortan ]; then
  echo "test-package: the package left files behind" >&2
  exit 1
fi
echo "test-package: $deb built, installed, played and removed"
