#!/bin/bash
# The Linux program keeps guarding while its battery and its working directory go wrong under it.
# Usage: faults_linux.sh <program>
#
# The program runs under icewm on a virtual X server with the log on, in a working directory on a
# small tmpfs of the test's own; its texts are read and its buttons pressed over the accessibility
# bus. One fault after the other, each while the program runs: the battery's directory goes and
# comes back; voltage_now cannot be read, then holds more millivolts than 32 signed bits take; the
# disk fills up; the log is deleted; a new log is begun on the full disk; the working directory
# turns read-only. After each the program still runs, the voltage label keeps its last reading and
# the log every whole line it had; at last the voltage falls below the threshold and the alarm
# comes as ever.
set -u

HERE=$(dirname "$(realpath "$0")")
TOOLS=$HERE/../../tools
if [[ ${2:-} != --inside ]]; then
  for tool in Xvfb icewm xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  exec "$TOOLS/with-xvfb.sh" --wm "$TOOLS/with-atspi.sh" "$0" "$1" --inside
fi
PROGRAM=$(realpath "$1")
THRESHOLD=11000

T=$(mktemp -d)
WORK=$T/work
BATTERY=$T/power_supply/BAT0
PROGRAM_PID=
cleanup() {
  [[ -n $PROGRAM_PID ]] && kill "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null
  cd / && { umount "$WORK" 2>/dev/null || umount -l "$WORK" 2>/dev/null; }
  # Never into a tmpfs that is still mounted.
  mountpoint -q "$WORK" || rm -rf "$T"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- window"
  window
  echo "--- vvf.txt"
  cat -A "$WORK/vvf.txt" 2>&1
  echo "--- program"
  tail -n 20 "$T/program.log"
  exit 1
}
step() { echo "$(date +%T) $*"; }

# shellcheck source=../../tools/within.sh
. "$TOOLS/within.sh"

# A reading takes place every 5 s; 12 s leave room for a slow machine.
wait_for() {  # wait_for <what> <command...>
  local what=$1
  shift
  within 12 "$@" || fail "timed out waiting for $what"
}

window() { /usr/bin/python3 "$TOOLS/atspi_tree.py" --window; }
# Not grep -q: the reader must not lose its pipe half-way.
shows() { window | grep -Fx -- "$1" >/dev/null; }
shows_a_box() { window | grep '^box|' >/dev/null; }
press() { /usr/bin/python3 "$TOOLS/atspi_tree.py" --press "$1" >/dev/null || fail "cannot press $1"; }
click() {
  local position
  position=$(/usr/bin/python3 "$TOOLS/atspi_tree.py" --where "$1") || fail "cannot find $1"
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove $position click 1
}

alive() {
  local state
  state=$(ps -o stat= -p "$PROGRAM_PID") && [[ $state != Z* ]]
}
expect_guarding() {  # expect_guarding <voltage label>
  alive || fail "the program has ended"
  shows "voltage|$1" || fail "the voltage label does not show $1"
  shows "button|actualize" || fail "the monitor has ended"
}

log_lines() {
  [[ -f $WORK/vvf.txt ]] || { echo 0; return; }
  grep -c '' "$WORK/vvf.txt"
}
log_has_lines() { (($(log_lines) == $1)); }
more_log_lines_than() { (($(log_lines) > $1)); }
keep_log() { cp "$WORK/vvf.txt" "$T/kept.txt"; }
# Every line that was there still is, in its place, and every line is whole.
expect_log_kept() {
  cmp -s -n "$(stat -c %s "$T/kept.txt")" "$T/kept.txt" "$WORK/vvf.txt" ||
    fail "vvf.txt lost lines it had:"$'\n'"$(cat -A "$T/kept.txt")"
  [[ ! -s $WORK/vvf.txt || $(tail -c 2 "$WORK/vvf.txt" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    fail "vvf.txt ends in a broken line"
}

# Replaced in one rename, so the program never reads a half-written value.
set_attribute() {
  printf '%s\n' "$2" >"$BATTERY/.$1"
  mv -f "$BATTERY/.$1" "$BATTERY/$1"
}
make_battery() {  # make_battery <mV>
  mkdir -p "$BATTERY"
  set_attribute type Battery
  set_attribute present 1
  set_attribute energy_full 41340000
  set_attribute energy_full_design 48000000
  set_attribute voltage_now "$(($1 * 1000))"
}
# Makes a change to voltage_now, then waits until the program has opened it again. The watch
# begins after the change, which itself may open it (rm -r); at worst a reading is missed and the
# next one, 5 s on, is taken.
change_before_reading() {  # change_before_reading <command...>
  "$@"
  /usr/bin/python3 "$HERE/await_open.py" "$BATTERY" voltage_now 12 >/dev/null ||
    fail "the program did not read voltage_now within 12 s"
  sleep 0.5  # the rest of that reading's cycle
}
restart_monitoring() {
  press "push button|actualize"
  wait_for "a fresh vvf.txt" log_has_lines 1
}
close_box() {
  press "push button|OK"
  wait_for "the box to close" eval '! shows_a_box'
}

mkdir "$WORK"
if ! mount -t tmpfs -o size=256k cellwarden-faults "$WORK"; then
  echo "SKIP: no tmpfs can be mounted here"
  exit 77
fi
make_battery 12000
cd "$WORK" || exit 1
env CELLWARDEN_POWER_SUPPLY="$T/power_supply" "$PROGRAM" "$THRESHOLD" 1 0 0 0 </dev/null \
  >"$T/program.log" 2>&1 &
PROGRAM_PID=$!

step "the first reading, then the log on"
wait_for "the first reading" shows "voltage|12000"
click "check box|log"
wait_for "the log box to be ticked" eval '/usr/bin/python3 "$TOOLS/atspi_tree.py" | grep -x "check box|log|checked enabled" >/dev/null'
restart_monitoring

step "the battery's directory goes"
rm -rf "$BATTERY"
lines=$(log_lines)
keep_log
wait_for "a reading without the battery" more_log_lines_than "$lines"
expect_guarding 12000
expect_log_kept
step "and comes back"
make_battery 11900
wait_for "the battery's reading" shows "voltage|11900"
expect_guarding 11900

step "voltage_now cannot be read"
keep_log
change_before_reading eval 'rm "$BATTERY/voltage_now" && mkdir "$BATTERY/voltage_now"'
expect_guarding 11900
# One value that 32 unsigned bits still hold, one they do not.
for millivolts in 2147483648 5000000000; do
  step "voltage_now holds $millivolts mV"
  change_before_reading eval 'rm -rf "$BATTERY/voltage_now" && set_attribute voltage_now '"${millivolts}000"
  expect_guarding 11900
done
step "voltage_now reads again"
set_attribute voltage_now 11800000
wait_for "the next reading" shows "voltage|11800"
expect_guarding 11800
expect_log_kept
shows "time left|n/a" && fail "no time left is shown after the voltage fell"

fill_disk() {
  dd if=/dev/zero of="$WORK/filler" bs=4k oflag=append conv=notrunc 2>/dev/null
  [[ $(stat -f -c %a "$WORK") = 0 ]] || fail "$WORK is not full"
}
step "the disk fills up"
keep_log
lines=$(log_lines)
fill_disk
# The line still fits into the block that the log's last line took.
wait_for "the next reading" more_log_lines_than "$lines"
shows_a_box && fail "logging stopped on a full disk with room in the log's last block"
expect_guarding 11800
expect_log_kept

step "the log is deleted"
rm "$WORK/vvf.txt"
wait_for "the box that logging stopped" \
  shows "box|vvf.txt could not be written, logging stopped: No such file or directory"
expect_guarding 11800
[[ -e $WORK/vvf.txt ]] && fail "vvf.txt was made anew"
close_box

step "a new log on the full disk"
fill_disk  # the deleted log's block as well
press "push button|actualize"
wait_for "the box that logging stopped" \
  shows "box|vvf.txt could not be written, logging stopped: No space left on device"
expect_guarding 11800
rm "$WORK/filler"
close_box
restart_monitoring

step "the working directory turns read-only"
wait_for "a second line" log_has_lines 2
keep_log
mount -o remount,ro "$WORK" || fail "cannot make $WORK read-only"
wait_for "the box that logging stopped" \
  shows "box|vvf.txt could not be written, logging stopped: Read-only file system"
expect_guarding 11800
expect_log_kept
mount -o remount,rw "$WORK" || fail "cannot make $WORK writable again"
close_box

step "the voltage falls below $THRESHOLD mV"
set_attribute voltage_now 10500000
wait_for "the alarm's box" shows "box|connect immediately to AC-Power or battery will be damaged"
alive || fail "the program has ended at the alarm"
shows "voltage|10500" || fail "the voltage label does not show the alarm's reading"
shows "button|start monitoring" || fail "the start button does not offer a new start"
echo "PASS"
