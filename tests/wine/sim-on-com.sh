#!/bin/sh
# The build machine's simulated radio for a window test running under Wine,
# started by sim-bridge.exe: runs SIMULATOR with the options given and makes
# its pseudo-terminal the COM port PORT of the Wine prefix, a dosdevices link,
# which Wine follows at the next open without a restart. Wine hands a program
# of the build machine no pipe of a Windows one, so the two talk through the
# folder DIR: this writes DIR/out (PORT where the simulator prints its
# terminal, and last a line "\001exit N"), and ends the simulator when the
# bridge creates DIR/stop.
#   sim-on-com.sh SIMULATOR WINEPREFIX PORT DIR [simulator options...]
sim=$1
prefix=$2
port=$3
shift 3

# "C:\users\..." as the prefix's own path.
unix_path() {
  case $1 in
    [A-Za-z]:[\\/]*)
      printf '%s/dosdevices/%s:%s' "$prefix" "$(printf '%s' "$1" | cut -c1 | tr 'A-Z' 'a-z')" \
        "$(printf '%s' "$1" | cut -c3- | tr '\\' '/')" ;;
    *) printf '%s' "$1" ;;
  esac
}
dir=$(unix_path "$1")
shift
n=$#
while [ "$n" -gt 0 ]; do
  arg=$(unix_path "$1")
  shift
  set -- "$@" "$arg"
  n=$((n - 1))
done
link="$prefix/dosdevices/$(printf '%s' "$port" | tr 'A-Z' 'a-z')"

# Its standard input is no pipe of the test's, so it listens for DIR/stop
# instead; and it goes after five minutes whatever happens to the test.
timeout 300 "$sim" --no-stdin "$@" >"$dir/raw" &
pid=$!
linked=""
while kill -0 "$pid" 2>/dev/null; do
  if [ -z "$linked" ] && [ -s "$dir/raw" ] && pty=$(head -n1 "$dir/raw") && [ -n "$pty" ]; then
    case $pty in
      /dev/*) ln -sfn "$pty" "$link" ;;
    esac
    printf '%s\n' "$port" >"$dir/out.new" && mv "$dir/out.new" "$dir/out"
    linked=yes
  fi
  [ -e "$dir/stop" ] && kill -TERM "$pid" 2>/dev/null
  sleep 0.02
done
wait "$pid"
code=$?
{
  [ -n "$linked" ] && printf '%s\n' "$port"
  [ -n "$linked" ] && tail -n +2 "$dir/raw" || cat "$dir/raw"
  printf '\001exit %d\n' "$code"
} >"$dir/out.new"
mv "$dir/out.new" "$dir/out"
