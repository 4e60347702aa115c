#!/bin/sh
# The Windows installer under Wine, as CI runs it after the Windows tests:
# builds ostrilo-VERSION-setup.exe, then for a per-user and an all-users
# installation, each in a fresh Wine prefix: a silent install, the installed
# programs' --version, the program started on a data file (its title names
# the file, on an Xvfb display), and a silent uninstall that leaves no
# program file but the user's settings and backups.
#   sh scripts/test-windows-installer.sh [BUILD_DIR]   (default build/windows)
set -e
cd "$(dirname "$0")/.."
build=${1:-build/windows}
top=$PWD
start=$(date +%s)

# NSIS for the installer, a virtual display, a way to find a window by its
# title and to photograph the screen.
sh scripts/install-deps.sh nsis xvfb xdotool imagemagick
# makensis is looked for when the build is configured.
cmake "$build" >/dev/null

cmake --build "$build" --target installer
version=$(sed -n 's/^project(Ostrilo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup="$top/$build/package/ostrilo-$version-setup.exe"
[ -f "$setup" ] || { echo "no installer at $setup" >&2; exit 1; }

export WINEDEBUG=-all
# No Mono or Gecko installer dialogs when a prefix is made.
export WINEDLLOVERRIDES='mscoree,mshtml='
unset WAYLAND_DISPLAY

fail() {
  printf "installer test (%s): %s\n" "$mode" "$*" >&2
  exit 1
}

# A value of a registry key, or nothing.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

xvfb_pid=""
cleanup() {
  [ -n "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

for mode in CurrentUser AllUsers; do
  if [ $mode = CurrentUser ]; then root=HKCU; else root=HKLM; fi
  export WINEPREFIX="$top/$build/wine-installer-$mode"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  DISPLAY= wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w

  DISPLAY= wine "$setup" /S /$mode </dev/null
  wineserver -w
  folder=$(reg_value "$root\\Software\\Pellanor\\Ostrilo\\Install" Folder)
  [ -n "$folder" ] || fail "the installer recorded no folder"
  dir=$(winepath -u "$folder")
  for f in ostrilo.exe ostrilo-cli.exe ostrilo-printing.dll uninstall.exe Qt6Widgets.dll Qt6SerialPort.dll libstdc++-6.dll \
           platforms/qwindows.dll styles/qwindowsvistastyle.dll iconengines/qsvgicon.dll imageformats/qsvg.dll; do
    [ -f "$dir/$f" ] || fail "$f was not installed in $folder"
  done
  if [ $mode = CurrentUser ]; then
    menu="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
  else
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
  fi
  [ -f "$menu/Ostrilo.lnk" ] || fail "no Start menu entry in $menu"
  # "Open with Ostrilo" for .dat files, which stay with their default program.
  wine reg query "$root\\Software\\Classes\\.dat\\OpenWithProgids" /v Ostrilo.DataFile >/dev/null 2>&1 ||
    fail ".dat files do not offer Ostrilo"
  default=$(wine reg query "$root\\Software\\Classes\\.dat" /ve 2>/dev/null | tr -d '\r' |
            sed -n 's/^ *(Default) *REG_[A-Z_]* *//p')
  # An empty key says "(value not set)".
  case $default in "" | "(value not set)") ;; *) false ;; esac || fail "the .dat default was taken over ($default)"
  command=$(wine reg query "$root\\Software\\Classes\\Ostrilo.DataFile\\shell\\open\\command" /ve 2>/dev/null | tr -d '\r')
  printf "%s\n" "$command" | grep -qF "$folder\\ostrilo.exe\" \"%1\"" || fail "Open with runs: $command"

  [ "$(DISPLAY= wine "$dir/ostrilo.exe" --version </dev/null | tr -d '\r')" = "ostrilo $version" ] ||
    fail "ostrilo.exe --version"
  DISPLAY= wine "$dir/ostrilo-cli.exe" --version </dev/null | tr -d '\r' | grep -qx "ostrilo-cli $version" ||
    fail "ostrilo-cli.exe --version"

  if [ $mode = CurrentUser ]; then
    # The window on a screen of its own, opened on a data file as Explorer's
    # Open with does; its title names the file.
    Xvfb :97 -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:97
    sleep 2
    cp tests/data/busy-uhf.dat "$WINEPREFIX/drive_c/Funk daten.dat"
    wine "$dir/ostrilo.exe" 'C:\Funk daten.dat' </dev/null >/dev/null 2>&1 &
    # Wine makes and drops windows of its own meanwhile, and a search that
    # meets one as it goes ends with BadWindow: so it is asked again, once a
    # second, until the window is there.
    deadline=$(($(date +%s) + 90))
    until xdotool search --name '^Ostrilo \[Ostrilo: UHF: 400-470 MHz\] \[File Name: Funk daten.dat\]$' \
      >/dev/null 2>&1; do
      [ "$(date +%s)" -lt "$deadline" ] || fail "no window titled after the file"
      sleep 1
    done
    sleep 3
    import -window root "$top/$build/ostrilo-wine-1024x600.png" || true
    wineserver -k
    wineserver -w
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    unset DISPLAY
  fi

  # What the user made with the program stays when it goes.
  wine reg add 'HKCU\Software\Pellanor\Ostrilo\BackUp' /v LastModel /t REG_DWORD /d 50 /f >/dev/null 2>&1
  local_data=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% </dev/null | tr -d '\r')")
  mkdir -p "$local_data/Pellanor/Ostrilo/backups"
  cp tests/data/busy-uhf.dat "$local_data/Pellanor/Ostrilo/backups/read-2026-12-22_01-54-30.dat"

  DISPLAY= wine "$dir/uninstall.exe" /S /$mode </dev/null
  wineserver -w
  left=$(find "$dir" -type f 2>/dev/null | head -5)
  [ -z "$left" ] || fail "the uninstaller left $left"
  [ ! -e "$menu/Ostrilo.lnk" ] || fail "the Start menu entry is still there"
  if wine reg query "$root\\Software\\Classes\\.dat\\OpenWithProgids" /v Ostrilo.DataFile >/dev/null 2>&1; then
    fail ".dat files still offer Ostrilo"
  fi
  [ "$(reg_value 'HKCU\Software\Pellanor\Ostrilo\BackUp' LastModel)" = 0x32 ] || fail "the settings went"
  [ -f "$local_data/Pellanor/Ostrilo/backups/read-2026-12-22_01-54-30.dat" ] || fail "the backups went"
  wineserver -k 2>/dev/null || true
  printf "installer test (%s): installed in %s, ran, uninstalled\n" "$mode" "$folder"
done
echo "installer steps took $(( $(date +%s) - start )) s"
