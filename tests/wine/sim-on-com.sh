#!/bin/sh
# The build machine's simulated radio for a window test running under Wine:
# runs SIMULATOR with the options given and makes its pseudo-terminal the COM
# port PORT of the Wine prefix (a dosdevices link, which Wine follows at the
# next open without a restart). Prints PORT where the simulator prints its
# terminal, so the test finds the port as it would find the terminal.
#   sim-on-com.sh SIMULATOR WINEPREFIX PORT [simulator options...]
sim=$1
prefix=$2
port=$3
shift 3
link="$prefix/dosdevices/$(printf '%s' "$port" | tr 'A-Z' 'a-z')"
fifo=$(mktemp -u "${TMPDIR:-/tmp}/sim-on-com.XXXXXX")
mkfifo "$fifo" || exit 1
(
  IFS= read -r pty || exit 0
  ln -sfn "$pty" "$link"
  printf '%s\n' "$port"
  exec cat
) <"$fifo" &
reader=$!
# In the foreground, so that it keeps the test's standard input: closing it
# ends the simulator as elsewhere.
"$sim" "$@" >"$fifo"
code=$?
wait "$reader"
rm -f "$fifo"
exit $code
