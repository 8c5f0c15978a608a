#!/usr/bin/env bash
# Makes the release files in dist/: the source tarball vortan-VERSION.tar.gz
# (git archive of the last commit) and the Debian package
# vortan_VERSION_ARCH.deb, built from a copy of the working tree (what git
# tracks or would add), tests included, checked with lintian. VERSION is the
# top entry of debian/changelog. DEB_BUILD_OPTIONS passes on (nocheck: no
# tests). From a tree without git (the release tarball unpacked), the
# package is built from the tree as it is and no tarball is made. The build's
# whole log is kept in dist/; a failed build names the tests that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
version=$(dpkg-parsechangelog -S Version)
mkdir -p dist

work=$(mktemp -d "${TMPDIR:-/tmp}/vortan-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/vortan-$version"
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git archive --prefix="vortan-$version/" -o "dist/vortan-$version.tar.gz" HEAD
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done | tar --null -T - -cf - | tar -xf - -C "$work/vortan-$version"
else
  echo "package: no git checkout here: packaging the tree as it is (without build folders), no source tarball"
  tar --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . | tar -xf - -C "$work/vortan-$version"
fi
log="dist/vortan_${version}_build.log"
if ! (cd "$work/vortan-$version" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$log" 2>&1; then
  # ctest lists the failed tests at the end of its run.
  failed=$(sed -n '/The following tests FAILED:/,/^[^[:space:]]/p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  if [ -n "$failed" ]; then
    echo "package: the package's tests failed:" >&2
    echo "$failed" >&2
  else
    tail -30 "$log" >&2
  fi
  echo "package: the package build failed; its whole log is $log" >&2
  exit 1
fi
grep -E '^[0-9]+% tests passed' "$log" || echo "package: built without its tests"
changes=$(ls "$work"/vortan_"$version"_*.changes)
lintian --fail-on error,warning --info "$changes"
cp "$work"/vortan_"$version"_*.deb dist/
ls dist/vortan_"$version"_*.deb
