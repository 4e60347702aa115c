#!/bin/sh
# The Windows leg: installs the cross compiler and Wine, finds or makes the Qt
# for MinGW, cross-builds everything for Windows and runs the tests under Wine.
#   OSTRILO_QT_MINGW          a Qt for MinGW prefix to use as it is
#   OSTRILO_QT_MINGW_ARCHIVE  else the prebuilt archive to unpack (default: the
#                             one in ../shared/windows/, when there)
# Without either, scripts/build-qt-windows.sh builds Qt from source.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
start=$(date +%s)
sh scripts/install-deps.sh mingw-w64 wine wine64 googletest xz-utils util-linux

has_qt() { [ -f "$1/lib/cmake/Qt6/Qt6Config.cmake" ]; }
if [ -z "${OSTRILO_QT_MINGW:-}" ] || ! has_qt "$OSTRILO_QT_MINGW"; then
  shared=$root/../shared/windows/qt-6.4.2-mingw-x86_64.tar.xz
  if [ -z "${OSTRILO_QT_MINGW_ARCHIVE:-}" ] && [ -f "$shared" ]; then
    OSTRILO_QT_MINGW_ARCHIVE=$shared
  fi
  if [ -n "${OSTRILO_QT_MINGW_ARCHIVE:-}" ]; then
    export OSTRILO_QT_MINGW_ARCHIVE
    OSTRILO_QT_MINGW=$(sh scripts/build-qt-windows.sh | tail -n1)
  elif [ -z "${OSTRILO_QT_MINGW:-}" ] && has_qt "$root/build/qt6-mingw"; then
    # Built from source before: minutes that need not be spent again.
    OSTRILO_QT_MINGW=$root/build/qt6-mingw
  else
    OSTRILO_QT_MINGW=$(sh scripts/build-qt-windows.sh | tail -n1)
  fi
fi
export OSTRILO_QT_MINGW
echo "test-windows: Qt for MinGW in $OSTRILO_QT_MINGW"

# The Wine server of the build's prefix outlives the last test by a while;
# end it, so that nothing is left holding the console of CI.
stop_wine() {
  WINEPREFIX=$root/build/windows/wine-prefix wineserver -k 2>/dev/null || true
}
trap stop_wine EXIT

cmake --preset windows
cmake --build --preset windows
ctest --preset windows
# The installer: made, installed, run and uninstalled under Wine.
sh scripts/test-windows-installer.sh build/windows
echo "test-windows: the Windows leg took $(( $(date +%s) - start )) s"
