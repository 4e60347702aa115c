#!/bin/sh
# Installs what building, running and testing the program needs on Debian 12,
# and the further packages named as arguments (the Windows legs name theirs).
set -e
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES="g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6svg6 libgl-dev libgtest-dev libgmock-dev fonts-dejavu-core"
# Building the Debian package and checking it (packaging/check-package.sh),
# and the tests of the file type and the bash completion.
PACKAGES="$PACKAGES dpkg-dev file lintian appstream desktop-file-utils shared-mime-info man-db bash-completion libglib2.0-bin"
# The package's own build from debian/ (dpkg-buildpackage) and its clones.
PACKAGES="$PACKAGES debhelper git"
# A private X server and a pointer to drive, for dragging channels between
# two running copies of the program (tst_desktopdrag).
PACKAGES="$PACKAGES xvfb xdotool"
PACKAGES="$PACKAGES $*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
