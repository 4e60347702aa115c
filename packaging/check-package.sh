#!/bin/sh
# Builds the Debian package (dpkg-buildpackage) twice, from two clones of the
# last commit in two different folders, and checks it as Debian and a user's
# machine take it: both builds give the same bytes; lintian, pedantic, finds
# nothing to warn about; the programs are hardened; the metainfo, the
# desktop entry, the manual pages and the files it holds; an install with
# dpkg, the programs from /usr/bin, and removal again, so that the machine is
# left as it was. Needs the tools scripts/install-deps.sh installs.
#
# The package builds skip the test suite (scripts/test.sh runs it) and use
# every core unless OSTRILO_PACKAGE_JOBS says how many. Uncommitted changes
# are not in the clones.
set -e
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
fail() { echo "check-package: $*" >&2; exit 1; }

tmp=$(mktemp -d)
installed=""
cleanup() {
  rm -rf "$tmp"
  if [ -n "$installed" ]; then $SUDO dpkg --purge ostrilo >/dev/null; fi
}
trap cleanup EXIT

export DEB_BUILD_OPTIONS="nocheck parallel=${OSTRILO_PACKAGE_JOBS:-$(nproc)}"
export DEB_BUILD_PROFILES=nocheck
# Folders of different names and depths, so that a path left in the
# binaries shows as a difference.
for folder in one another/build/folder; do
  git clone -q . "$tmp/$folder/ostrilo"
  (cd "$tmp/$folder/ostrilo" && dpkg-buildpackage -us -uc -b) >"$tmp/build.log" 2>&1 ||
    { tail -n 40 "$tmp/build.log" >&2; fail "dpkg-buildpackage failed in $tmp/$folder"; }
done

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
deb="$tmp/one/ostrilo_${version}_${arch}.deb"
changes="$tmp/one/ostrilo_${version}_${arch}.changes"
for file in "ostrilo_${version}_${arch}.deb" "ostrilo-dbgsym_${version}_${arch}.deb"; do
  test -f "$tmp/one/$file" || fail "$file was not made"
  cmp "$tmp/one/$file" "$tmp/another/build/folder/$file" || fail "two builds gave two different $file"
done

# Lintian's hardening and stripping tags are only informational, so they
# are looked for by name.
lintian --pedantic --display-info --fail-on error,warning "$changes" >"$tmp/lintian" ||
  { cat "$tmp/lintian" >&2; fail "lintian found problems"; }
if grep -E 'hardening-|binary-has-unneeded-section' "$tmp/lintian"; then fail "the programs are not hardened"; fi

dpkg-deb -x "$deb" "$tmp/root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in ostrilo ostrilo-cli ostrilo-sim "../lib/$multiarch/ostrilo/ostrilo-printing.so"; do
  binary="$tmp/root/usr/bin/$program"
  readelf -hW "$binary" | grep -q 'Type: *DYN' || fail "$program is not position-independent"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program has no RELRO"
  readelf -dW "$binary" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || fail "$program does not bind now"
  readelf -sW --dyn-syms "$binary" | grep -q __stack_chk_fail || fail "$program has no stack protector"
done
dpkg-deb -c "$tmp/one/ostrilo-dbgsym_${version}_${arch}.deb" >"$tmp/dbgsym-files"
grep -q '/usr/lib/debug/.build-id/.*\.debug$' "$tmp/dbgsym-files" || fail "the debug symbols package holds no symbols"

appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/com.pellanor.ostrilo.metainfo.xml"
desktop-file-validate "$tmp/root/usr/share/applications/ostrilo.desktop"
for page in ostrilo ostrilo-cli ostrilo-sim; do
  # Every page renders without a warning and has a NAME line for apropos.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$tmp/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  test -z "$warnings" || fail "$page.1: $warnings"
  lexgrog "$tmp/root/usr/share/man/man1/$page.1.gz" >/dev/null
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e '/\/$/d' | sort >"$tmp/files"
sort >"$tmp/expected" <<FILES
/usr/bin/ostrilo
/usr/bin/ostrilo-cli
/usr/bin/ostrilo-sim
/usr/lib/$multiarch/ostrilo/ostrilo-printing.so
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
diff -u "$tmp/expected" "$tmp/files" || fail "the package holds other files"

if dpkg-query -W -f='${Status}' ostrilo 2>/dev/null | grep -q "install ok installed"; then
  fail "ostrilo is installed on this machine already; not installing over it"
fi
installed=yes
$SUDO dpkg -i "$deb"
test "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/ostrilo --version)" = "ostrilo $version"
test "$(/usr/bin/ostrilo-cli --version)" = "ostrilo-cli $version"
test "$(/usr/bin/ostrilo-sim --version)" = "ostrilo-sim $version"
test "$(man -w ostrilo-cli)" = /usr/share/man/man1/ostrilo-cli.1.gz
# A mistake on the command line is told without a display too.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/ostrilo --nosuch 2>/dev/null || status=$?
test "$status" -eq 2 || fail "ostrilo --nosuch without a display ended with $status, not 2"
# The file type is in the desktop's database once dpkg's triggers have run,
# and the program is the one that opens it.
grep -qx application/x-ostrilo-data /usr/share/mime/types
grep -q '^application/x-ostrilo-data=.*ostrilo\.desktop' /usr/share/applications/mimeinfo.cache
# As a file manager sees files: ours by their first bytes, another .dat file not.
content_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
for file in tests/data/busy-uhf.dat tests/data/blank-vhf.dat; do
  test "$(content_type "$file")" = application/x-ostrilo-data || fail "$file is not known as a data file"
done
# Two big-endian numbers, as many other programs' .dat files begin.
printf '\000\000\000\001\000\000\000\005\000\000\000\000' >"$tmp/other.dat"
test "$(content_type "$tmp/other.dat")" != application/x-ostrilo-data || fail "another program's .dat file is claimed"
bash -c '. /usr/share/bash-completion/bash_completion; __load_completion ostrilo-cli; complete -p ostrilo-cli' >/dev/null

$SUDO dpkg --purge ostrilo
installed=""
test ! -e /usr/bin/ostrilo
! grep -qx application/x-ostrilo-data /usr/share/mime/types
echo "check-package: $deb passed (built twice, the same bytes)"
