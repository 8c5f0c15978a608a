#!/usr/bin/env bash
# Installs the build into a scratch root (DESTDIR) and plays a short game with
# the installed vortan from a folder under /tmp, headless: the installed
# programs must find the installed pictures and levels wherever they are put.
# The folders are the build's own install layout, relative to the prefix:
# vortan's (CMAKE_INSTALL_BINDIR: bin, or games in the Debian package), the
# manual pages' (CMAKE_INSTALL_MANDIR) and that of the programs vortan runs
# (VORTAN_PROGRAMS_DIR: libexec/vortan, or lib/games/vortan), which are not
# on the PATH. With --installed, checks and plays an installation already
# made (the Debian package's: --installed /usr games lib/games/vortan).
# Usage: install_check.sh BUILD_DIR BIN_FOLDER MAN_FOLDER PROGRAMS_FOLDER
#        install_check.sh --installed PREFIX BIN_FOLDER PROGRAMS_FOLDER
set -euo pipefail
scratch=$(mktemp -d /tmp/vortan-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
if [ "$1" = --installed ]; then
  root=$2
  bin=$3
  programs=$4
  man=share/man/man6/vortan.6.gz
else
  build=$(cd "$1" && pwd)
  if ! DESTDIR="$scratch/root" cmake --install "$build" --prefix /opt/vortan >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    exit 1
  fi
  root=$scratch/root/opt/vortan
  bin=$2
  man=$3/man6/vortan.6
  programs=$4
  for folder in "$bin" "$3" "$programs"; do
    case "$folder" in /*) echo "the install folders must be relative to the prefix: $folder"; exit 1 ;; esac
  done
fi
missing=0
for file in $bin/vortan $programs/vortan1 $programs/vortan1-preview $programs/logoshow $programs/v1intro \
            $programs/howto share/applications/vortan.desktop $man share/metainfo/io.github.vortan.Vortan.metainfo.xml \
            share/vortan/GFX/GFXLIST.LST share/vortan/levels/level1; do
  [ -e "$root/$file" ] || { echo "not installed: $file"; missing=1; }
done
for size in 16 32 48 64 128 256; do
  [ -e "$root/share/icons/hicolor/${size}x${size}/apps/vortan.png" ] || { echo "no icon of $size"; missing=1; }
done
for program in vortan1 vortan1-preview logoshow v1intro howto; do
  [ ! -e "$root/$bin/$program" ] || { echo "$program is on the PATH, in $bin"; missing=1; }
done
[ $missing = 0 ] || exit 1

mkdir -p "$scratch/run" "$scratch/home"
cd "$scratch/run"
run() { env -u VORTAN_DATA -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$scratch/home" "$root/$bin/vortan" "$@"; }
data=$(run --version | sed -n 's/^pictures and levels: //p')
[ "$data" = "$root/share/vortan" ] || { echo "the installed vortan reads its data from '$data'"; exit 1; }
cat > script.txt <<'SCRIPT'
at 0.5 type {ENTER}
+3 type {SPACE}
+3 press RIGHT
+0.5 release RIGHT
+0.2 type .
+0.5 snapshot level
+0.2 type q
+2 type {ESC}{ENTER}
SCRIPT
VORTAN_HEADLESS=script.txt run --skip-intro 2>"$scratch/errors.txt" || { cat "$scratch/errors.txt"; exit 1; }
[ -s level.png ] || { echo "no picture of the level"; exit 1; }
speed=$(cat "$scratch/home/.local/share/vortan/speed.dat")
[ "$speed" = $' 80 \r' ] || { echo "speed.dat holds '$speed'"; exit 1; }
echo "installed and played from $scratch/run"
