#!/bin/sh
# Builds the Debian package and checks it as a user's machine takes it:
# lintian, the metainfo, the desktop entry, the files it holds, an install
# with dpkg, the programs from /usr/bin, and removal again, so that the
# machine is left as it was. Needs the tools scripts/install-deps.sh installs.
set -e
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

cmake --build --preset default --target package
version=$(./build/default/tools/ostrilo-cli/ostrilo-cli --version | cut -d' ' -f2)
deb="build/default/package/ostrilo_${version}_$(dpkg --print-architecture).deb"
test -f "$deb" || { echo "check-package: $deb was not made" >&2; exit 1; }

lintian --fail-on error "$deb"

tmp=$(mktemp -d)
installed=""
cleanup() {
  rm -rf "$tmp"
  if [ -n "$installed" ]; then $SUDO dpkg --purge ostrilo >/dev/null; fi
}
trap cleanup EXIT

dpkg-deb -x "$deb" "$tmp/root"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/com.pellanor.ostrilo.metainfo.xml"
desktop-file-validate "$tmp/root/usr/share/applications/ostrilo.desktop"
for page in ostrilo ostrilo-cli ostrilo-sim; do
  # Every page renders without a warning and has a NAME line for apropos.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$tmp/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  test -z "$warnings" || { echo "check-package: $page.1: $warnings" >&2; exit 1; }
  lexgrog "$tmp/root/usr/share/man/man1/$page.1.gz" >/dev/null
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e '/\/$/d' | sort >"$tmp/files"
sort >"$tmp/expected" <<FILES
/usr/bin/ostrilo
/usr/bin/ostrilo-cli
/usr/bin/ostrilo-sim
/usr/share/applications/ostrilo.desktop
/usr/share/bash-completion/completions/ostrilo-cli
/usr/share/doc/ostrilo/changelog.gz
/usr/share/doc/ostrilo/copyright
/usr/share/icons/hicolor/16x16/apps/ostrilo.png
/usr/share/icons/hicolor/22x22/apps/ostrilo.png
/usr/share/icons/hicolor/24x24/apps/ostrilo.png
/usr/share/icons/hicolor/32x32/apps/ostrilo.png
/usr/share/icons/hicolor/48x48/apps/ostrilo.png
/usr/share/icons/hicolor/64x64/apps/ostrilo.png
/usr/share/icons/hicolor/128x128/apps/ostrilo.png
/usr/share/icons/hicolor/256x256/apps/ostrilo.png
/usr/share/icons/hicolor/scalable/apps/ostrilo.svg
/usr/share/man/man1/ostrilo-cli.1.gz
/usr/share/man/man1/ostrilo-sim.1.gz
/usr/share/man/man1/ostrilo.1.gz
/usr/share/metainfo/com.pellanor.ostrilo.metainfo.xml
/usr/share/mime/packages/ostrilo.xml
FILES
diff -u "$tmp/expected" "$tmp/files" || { echo "check-package: the package holds other files" >&2; exit 1; }

if dpkg-query -W -f='${Status}' ostrilo 2>/dev/null | grep -q "install ok installed"; then
  echo "check-package: ostrilo is installed on this machine already; not installing over it" >&2
  exit 1
fi
installed=yes
$SUDO dpkg -i "$deb"
test "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/ostrilo --version)" = "ostrilo $version"
test "$(/usr/bin/ostrilo-cli --version)" = "ostrilo-cli $version"
test "$(/usr/bin/ostrilo-sim --version)" = "ostrilo-sim $version"
test "$(man -w ostrilo-cli)" = /usr/share/man/man1/ostrilo-cli.1.gz
# The file type is in the desktop's database once dpkg's triggers have run,
# and the program is the one that opens it.
grep -qx application/x-ostrilo-data /usr/share/mime/types
grep -q '^application/x-ostrilo-data=.*ostrilo\.desktop' /usr/share/applications/mimeinfo.cache
# As a file manager sees files: ours by their first bytes, another .dat file not.
content_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
test "$(content_type tests/data/busy-uhf.dat)" = application/x-ostrilo-data
printf 'not a radio\000\001\002' >"$tmp/other.dat"
test "$(content_type "$tmp/other.dat")" != application/x-ostrilo-data
bash -c '. /usr/share/bash-completion/bash_completion; __load_completion ostrilo-cli; complete -p ostrilo-cli' >/dev/null

$SUDO dpkg --purge ostrilo
installed=""
test ! -e /usr/bin/ostrilo
! grep -qx application/x-ostrilo-data /usr/share/mime/types
echo "check-package: $deb passed"
