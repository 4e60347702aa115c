#!/bin/sh
# The Windows ostrilo-cli under Wine against the simulated radio: the
# simulator's pseudo-terminal becomes COM7 of the Wine prefix (a value under
# HKLM\Software\Wine\Ports, read when the Wine server starts), and read and
# write must be byte-exact, and a silent radio, a lost line and a missing port
# must say what they say on Linux, with the same exit codes.
#
#   cli_serial_wine.sh WINE-RUN OSTRILO-CLI.EXE OSTRILO-SIM WINEPREFIX
set -u
wine_run=$1 cli=$2 sim=$3
export WINEPREFIX=$4
data=$(cd "$(dirname "$0")/../data" && pwd)
work=$(mktemp -d /tmp/ostrilo-wine-serial.XXXXXX)
sim_pid=""
failures=0 passes=0 failed_cases=0
port=COM7

cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  for p in COM3 COM7; do
    "$wine_run" reg delete 'HKLM\Software\Wine\Ports' /v "$p" /f >/dev/null 2>&1
  done
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

win() { printf 'Z:%s' "$1" | tr / '\\'; }

fail() { echo "FAIL: $case: $*"; failures=$((failures + 1)); }

# Starts the simulator with the given options and maps its terminal to
# $port (COM7 unless set for the case).
start_sim() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -f "$work/sim.out"
  "$sim" --no-stdin --once "$@" >"$work/sim.out" 2>"$work/sim.err" </dev/null &
  sim_pid=$!
  for _ in $(seq 50); do
    [ -s "$work/sim.out" ] && break
    sleep 0.1
  done
  pty=$(head -n1 "$work/sim.out")
  [ -n "$pty" ] || { fail "the simulator printed no terminal"; return 1; }
  "$wine_run" reg add 'HKLM\Software\Wine\Ports' /v "$port" /t REG_SZ /d "$pty" /f >/dev/null 2>&1
  # The port devices are made when the server starts.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
}

# Runs the tool; its exit code, standard output and error land in $code,
# $work/out and $work/err.
cli() {
  "$wine_run" "$cli" "$@" >"$work/out" 2>"$work/err" </dev/null
  code=$?
}

expect_code() { [ "$code" -eq "$1" ] || fail "exit code $code, not $1; stderr: $(cat "$work/err")"; }

# Standard error ends with the given text, byte for byte (no CR).
expect_err_tail() {
  printf '%s' "$1" >"$work/want"
  want_size=$(wc -c <"$work/want")
  tail -c "$want_size" "$work/err" | cmp -s - "$work/want" ||
    fail "stderr does not end with: $1 -- it is: $(cat "$work/err")"
}

done_case() {
  if [ "$failures" -eq "$1" ]; then
    passes=$((passes + 1))
    echo "ok: $case"
  else
    failed_cases=$((failed_cases + 1))
  fi
}

# ---- read: the radio's memory, byte for byte -------------------------------
case="read saves the radio's memory"
before=$failures
start_sim --image "$data/busy-uhf.bin" && {
  started=$(date +%s%N)
  cli read --port "$port" -o "$(win "$work/read.dat")" --no-backup
  elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
  expect_code 0
  printf 'Reading completed!\nSaved %s\n' "$(win "$work/read.dat")" | cmp -s - "$work/out" ||
    fail "stdout: $(cat "$work/out")"
  cli decode "$(win "$work/read.dat")" "$(win "$work/read.bin")"
  cmp -s "$work/read.bin" "$data/busy-uhf.bin" || fail "the file does not hold the radio's memory"
  echo "figure: read of 4096 bytes (simulator unpaced) under Wine: $elapsed ms"
}
done_case "$before"

# ---- --port 3 is the program's COM3, and the backup goes to the user's
# local application data, as the program keeps it
case="port by its number, backup in the user's folder"
before=$failures
backups="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Pellanor/Ostrilo/backups"
rm -rf "$backups"
port=COM3
start_sim --image "$data/busy-uhf.bin" && {
  cli read --port 3 -o "$(win "$work/by-number.dat")"
  expect_code 0
  cmp -s "$work/by-number.dat" "$work/read.dat" || fail "the file differs from the read on $port by name"
  backup=$(find "$backups" -name 'read-*.dat' 2>/dev/null | head -n1)
  [ -n "$backup" ] && cmp -s "$backup" "$work/by-number.dat" || fail "no backup of the read in $backups"
}
port=COM7
done_case "$before"

# ---- read at the pace of the real line --------------------------------------
case="read at the line's pace"
before=$failures
start_sim --image "$data/blank-vhf.bin" --pace && {
  started=$(date +%s%N)
  cli read --port "$port" -o "$(win "$work/paced.dat")" --no-backup
  elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
  expect_code 0
  cli decode "$(win "$work/paced.dat")" "$(win "$work/paced.bin")"
  cmp -s "$work/paced.bin" "$data/blank-vhf.bin" || fail "the file does not hold the radio's memory"
  echo "figure: read at 9600 baud (simulator --pace) under Wine: $elapsed ms"
}
done_case "$before"

# ---- write --verify: rows 00_ to FE_ land in the radio ----------------------
case="write and verify"
before=$failures
start_sim --blank uhf --out "$work/written.bin" && {
  cli write --port "$port" "$data/busy-uhf.dat" --verify
  expect_code 0
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  sim_pid=""
  # Row FF_ is never written.
  cmp -s -n 4080 "$work/written.bin" "$data/busy-uhf.bin" || fail "the radio does not hold the file"
}
done_case "$before"

# ---- a radio that stops answering -------------------------------------------
case="silent radio"
before=$failures
start_sim --image "$data/busy-uhf.bin" --no-reply-at-row 40 && {
  cli read --port "$port" -o "$(win "$work/silent.dat")" --no-backup --retries 0
  expect_code 5
  expect_err_tail "Check Connection.
ostrilo-cli: $port: the radio did not answer at row 40 (address 0x280)
"
  [ ! -e "$work/silent.dat" ] || fail "a file was written"
}
done_case "$before"

# ---- a radio that hangs up in the middle of a read ---------------------------
case="lost connection"
before=$failures
start_sim --image "$data/busy-uhf.bin" --hangup-at-row 20 && {
  cli read --port "$port" -o "$(win "$work/lost.dat")" --no-backup --retries 0
  expect_code 5
  # Wine passes a hung-up pseudo-terminal on to the program as a line that
  # went quiet, not as an error: the failure names the row instead of the
  # lost line, with the same exit code.
  tail -n1 "$work/err" | grep -Eq "^ostrilo-cli: (The connection to $port was lost|$port: the radio did not answer at row 20 )" ||
    fail "stderr: $(cat "$work/err")"
  [ ! -e "$work/lost.dat" ] || fail "a file was written"
}
done_case "$before"

# ---- a port with nothing behind it ------------------------------------------
case="port that cannot be opened"
before=$failures
cli read --port COM9 -o "$(win "$work/none.dat")" --no-backup
expect_code 4
grep -q '^Cannot Open Communication Port$' "$work/err" || fail "stderr: $(cat "$work/err")"
done_case "$before"

echo "cli_serial_wine: $passes passed, $failed_cases failed"
[ "$failures" -eq 0 ]
