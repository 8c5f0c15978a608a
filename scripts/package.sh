#!/usr/bin/env bash
# Makes the release files in dist/: the source tarball vortan-VERSION.tar.gz
# (git archive of the last commit) and the Debian package
# vortan_VERSION_ARCH.deb, built from a copy of the working tree (what git
# tracks or would add), checked with lintian. VERSION is the top entry of
# debian/changelog. DEB_BUILD_OPTIONS passes on (nocheck: no tests, as in CI).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
version=$(dpkg-parsechangelog -S Version)
mkdir -p dist
git archive --prefix="vortan-$version/" -o "dist/vortan-$version.tar.gz" HEAD

work=$(mktemp -d "${TMPDIR:-/tmp}/vortan-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/vortan-$version"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  [ -e "$file" ] && printf '%s\0' "$file"
done | tar --null -T - -cf - | tar -xf - -C "$work/vortan-$version"
(cd "$work/vortan-$version" && dpkg-buildpackage -us -uc -b -j"$(nproc)" >"$work/build.log" 2>&1) || {
  tail -50 "$work/build.log"
  exit 1
}
changes=$(ls "$work"/vortan_"$version"_*.changes)
lintian --fail-on error,warning --info "$changes"
cp "$work"/vortan_"$version"_*.deb dist/
ls dist/vortan_"$version"_*.deb
