#!/bin/sh
# Makes the Qt for 64-bit Windows (MinGW-w64) that the `windows` presets build
# against, and prints its folder as the last line of output.
#
#   OSTRILO_QT_MINGW          where the prefix goes (default: build/qt6-mingw)
#   OSTRILO_QT_MINGW_ARCHIVE  a prebuilt archive of it to unpack instead of
#                             building; it must have the checksum below
#   OSTRILO_QTBASE_SOURCE     qtbase source tree or tarball (default: Debian's
#                             qt6-base source package, through a private list)
#   OSTRILO_QTSERIALPORT_SOURCE, OSTRILO_QTSVG_SOURCE
#                             the same for qtserialport and qtsvg (default:
#                             Debian's qt6-serialport and qt6-svg, if served)
#   OSTRILO_QT_JOBS           parallel compile jobs (default 4)
#
# The prefix: shared release build of Qt 6.4.2 (Core, Gui, Widgets,
# PrintSupport, Test, SerialPort, Svg, SvgWidgets) against the build machine's
# own Qt 6.4.2 tools, the same version as the Linux build uses.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${OSTRILO_QT_MINGW:-$root/build/qt6-mingw}
archive=${OSTRILO_QT_MINGW_ARCHIVE:-}
jobs=${OSTRILO_QT_JOBS:-4}
qt_version=6.4.2
archive_sha256=58788b002f57a8aa557f4b278f51c13b0af318c08a01206a50a34ef0efcecac3

say() { echo "build-qt-windows: $*" >&2; }

# ---- a prebuilt prefix -------------------------------------------------------
if [ -n "$archive" ]; then
  sum=$(sha256sum "$archive" | cut -d' ' -f1)
  if [ "$sum" != "$archive_sha256" ]; then
    say "$archive has sha256 $sum, not $archive_sha256; not unpacked"
    exit 1
  fi
  parent=$(dirname "$prefix")
  mkdir -p "$parent"
  scratch=$(mktemp -d "$parent/.qt-unpack.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  tar -xJf "$archive" -C "$scratch"
  rm -rf "$prefix"
  mv "$scratch/qt6-mingw" "$prefix"
  say "unpacked $archive"
  echo "$prefix"
  exit 0
fi

# ---- from source -------------------------------------------------------------
work=${OSTRILO_QT_WORK:-$root/build/qt-windows-src}
mkdir -p "$work"
work=$(cd "$work" && pwd)

# Debian's source packages come through a list of our own, made from the
# system's binary sources, so that the system's apt configuration is left as
# it is and the build needs no deb-src line there.
apt_private() {
  conf=$work/apt
  if [ ! -d "$conf/lists" ]; then
    mkdir -p "$conf/sources.list.d" "$conf/lists/partial" "$conf/cache/archives/partial"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$f" >"$conf/sources.list.d/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$conf/sources.list.d/system.list"
    fi
  fi
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$conf/sources.list.d" \
    -o Dir::State::Lists="$conf/lists" -o Dir::Cache="$conf/cache" "$@"
}

# Puts the source tree of $1 (a folder or a tarball in $2, else Debian's
# source package $3) into $work/$1 and prints its path.
fetch_source() {
  name=$1 given=$2 package=$3
  dest=$work/$name
  if [ -d "$dest" ]; then echo "$dest"; return; fi
  if [ -n "$given" ] && [ -d "$given" ]; then
    echo "$(cd "$given" && pwd)"
    return
  fi
  mkdir -p "$dest.tmp"
  if [ -n "$given" ]; then
    tar -xf "$given" -C "$dest.tmp" --strip-components=1
  else
    [ -f "$work/apt/.updated" ] || { apt_private update -qq >&2 && touch "$work/apt/.updated"; }
    if ! (cd "$dest.tmp" && apt_private source -qq "$package=$4" >&2); then
      say "Debian's $package $4 sources are not served here; give them in OSTRILO_$(echo "$name" | tr a-z A-Z)_SOURCE"
      rm -rf "$dest.tmp"
      exit 1
    fi
    inner=$(find "$dest.tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)
    mv "$inner" "$dest.src" && rm -rf "$dest.tmp" && mv "$dest.src" "$dest.tmp"
  fi
  mv "$dest.tmp" "$dest"
  echo "$dest"
}

toolchain=$root/cmake/mingw-w64-x86_64.cmake
qtbase=$(fetch_source qtbase "${OSTRILO_QTBASE_SOURCE:-}" qt6-base "$qt_version+dfsg-10")
qtserialport=$(fetch_source qtserialport "${OSTRILO_QTSERIALPORT_SOURCE:-}" qt6-serialport "$qt_version-1")
qtsvg=$(fetch_source qtsvg "${OSTRILO_QTSVG_SOURCE:-}" qt6-svg "$qt_version-1")

start=$(date +%s)
rm -rf "$prefix" "$work/build-qtbase"
mkdir -p "$work/build-qtbase"
(
  cd "$work/build-qtbase"
  # -qt-host-path /usr: moc, rcc and uic are the build machine's, and Debian
  #   keeps their CMake files apart from /usr/lib/cmake, hence the second path.
  # -no-feature-tabletevent: Debian's dfsg tarball leaves out the wintab
  #   headers, without which the windows platform plugin does not compile.
  # -no-feature-androiddeployqt: a Debian patch turns it on for every cross
  #   build, and it needs host parts that this build does not make.
  # OpenGL, D-Bus, ICU, zstd, SQL, Network, Xml and Concurrent are not used
  #   by the program; leaving them out keeps the prefix small.
  "$qtbase/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ \
    -qt-host-path /usr -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-zstd -no-libjpeg -no-gif \
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre \
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent \
    -no-feature-androiddeployqt -no-feature-tabletevent \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DOSTRILO_QT_MINGW="$prefix" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2
  cmake --build . --parallel "$jobs" >&2
  cmake --install . >&2
)

# The toolchain file that Qt installs names the one given above by its
# absolute path; one inside the prefix lets the prefix move.
mkdir -p "$prefix/share"
cat >"$prefix/share/mingw-w64-x86_64-posix.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)
set(CMAKE_AR           /usr/bin/x86_64-w64-mingw32-ar)
set(CMAKE_RANLIB       /usr/bin/x86_64-w64-mingw32-ranlib)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
sed -i 's|^set(__qt_initially_configured_toolchain_file .*|set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../share/mingw-w64-x86_64-posix.cmake")|' \
  "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"

for module in qtserialport qtsvg; do
  src=$(eval echo "\$$module")
  rm -rf "$work/build-$module"
  mkdir -p "$work/build-$module"
  (cd "$work/build-$module" &&
   "$prefix/bin/qt-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQT_HOST_PATH=/usr \
     -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$src" >&2 &&
   cmake --build . --parallel "$jobs" >&2 &&
   cmake --install . >&2)
done
say "built in $(( $(date +%s) - start )) s"
echo "$prefix"
