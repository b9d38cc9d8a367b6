#!/bin/bash
# SPDX-License-Identifier: MIT
# The Linux program keeps guarding while its battery and its working directory go wrong under it.
# Usage: faults_linux.sh <program>
#
# The program runs under icewm on a virtual X server with the log on, in a working directory on a
# small tmpfs of the test's own; its texts are read and its buttons pressed over the accessibility
# bus. One fault after the other, each while the program runs: the battery's directory goes and
# comes back; voltage_now cannot be read, then holds more millivolts than 32 signed bits take; the
# disk fills up; the log is deleted; a new log is begun on the full disk; the working directory
# turns read-only. After each the program still runs, the voltage label keeps its last reading and
# the log every whole line it had, and gets none for a reading not taken; at last the voltage falls
# below the threshold and the alarm comes as ever.
set -Eeuo pipefail

RIG_WRAPPERS=()
# shellcheck source=fault_rig_linux.sh
. "$(dirname "$(realpath "$0")")/fault_rig_linux.sh"
PROGRAM=$(realpath "$1")
THRESHOLD=11000
WORK=$T/work
LOG=$WORK/vvf.txt

cleanup() {
  stop_program
  cd /
  umount "$WORK" 2>/dev/null || umount -l "$WORK" 2>/dev/null || true
  # Never into a tmpfs that is still mounted.
  mountpoint -q "$WORK" || rm -rf "$T"
}
trap cleanup EXIT

fail_details() {
  echo "--- vvf.txt"
  cat -A "$LOG" 2>&1
}

expect_guarding() {  # expect_guarding <voltage label>
  alive || fail "the program has ended"
  shows "voltage|$1" || fail "the voltage label does not show $1"
  shows "button|actualize" || fail "the monitor has ended"
}

more_log_lines_than() { (($(log_lines) > $1)); }
keep_log() { cp "$LOG" "$T/kept.txt"; }
# Every line that was there still is, in its place, and every line is whole.
expect_log_kept() {
  cmp -s -n "$(stat -c %s "$T/kept.txt")" "$T/kept.txt" "$LOG" ||
    fail "vvf.txt lost lines it had:"$'\n'"$(cat -A "$T/kept.txt")"
  [[ ! -s $LOG || $(tail -c 2 "$LOG" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    fail "vvf.txt ends in a broken line"
}

# Makes a change to voltage_now, then waits until the program has opened it again. The watch
# begins after the change, which itself may open it (rm -r); at worst a reading is missed and the
# next one, 5 s on, is taken.
change_before_reading() {  # change_before_reading <command...>
  "$@"
  /usr/bin/python3 "$RIG_HERE/await_open.py" "$BATTERY" voltage_now 12 >/dev/null ||
    fail "the program did not read voltage_now within 12 s"
  sleep 0.5  # the rest of that reading's cycle
}
close_box() {
  press "push button|OK"
  wait_for "the box to close" eval '! shows_a_box'
}

mkdir "$WORK"
mount -t tmpfs -o size=256k cellwarden-faults "$WORK" || skip "no tmpfs can be mounted here"
make_battery 12000
start_program "$THRESHOLD" 1 0 0 0

step "the first reading, then the log on"
wait_for "the first reading" shows "voltage|12000"
log_on

step "the battery's directory goes"
rm -rf "$BATTERY"
lines=$(log_lines)
keep_log
sleep 6  # a cycle without a battery
expect_guarding 12000
((lines == $(log_lines))) || fail "vvf.txt got a line for a reading not taken"
expect_log_kept
step "and comes back"
make_battery 11900
wait_for "the battery's reading" shows "voltage|11900"
expect_guarding 11900

# Each fault is short of the 30 s after which the window would say that nothing is read; a good
# reading follows each.
reading=11900
read_again() {
  reading=$((reading - 50))
  set_attribute voltage_now "${reading}000"
  wait_for "the next reading" shows "voltage|$reading"
}
step "voltage_now cannot be read"
keep_log
change_before_reading eval 'rm "$BATTERY/voltage_now" && mkdir "$BATTERY/voltage_now"'
expect_guarding "$reading"
rmdir "$BATTERY/voltage_now"
read_again
# One value that 32 unsigned bits still hold, one they do not.
for millivolts in 2147483648 5000000000; do
  step "voltage_now holds $millivolts mV"
  change_before_reading set_attribute voltage_now "${millivolts}000"
  expect_guarding "$reading"
  read_again
done
expect_guarding 11750
expect_log_kept
if shows "time left|n/a"; then fail "no time left is shown after the voltage fell"; fi

fill_disk() {
  # dd ends with "No space left on device", the point of it.
  dd if=/dev/zero of="$WORK/filler" bs=4k oflag=append conv=notrunc 2>/dev/null || true
  [[ $(stat -f -c %a "$WORK") = 0 ]] || fail "$WORK is not full"
}
step "the disk fills up"
keep_log
lines=$(log_lines)
fill_disk
# The line still fits into the block that the log's last line took.
wait_for "the next reading" more_log_lines_than "$lines"
if shows_a_box; then fail "logging stopped on a full disk with room in the log's last block"; fi
expect_guarding 11750
expect_log_kept

step "the log is deleted"
rm "$LOG"
wait_for "the box that logging stopped" \
  shows "box|vvf.txt could not be written, logging stopped: No such file or directory"
expect_guarding 11750
if [[ -e $LOG ]]; then fail "vvf.txt was made anew"; fi
close_box

step "a new log on the full disk"
fill_disk  # the deleted log's block as well
press "push button|actualize"
wait_for "the box that logging stopped" \
  shows "box|vvf.txt could not be written, logging stopped: No space left on device"
expect_guarding 11750
rm "$WORK/filler"
close_box
restart_monitoring

step "the working directory turns read-only"
wait_for "a second line" log_has_lines 2
keep_log
mount -o remount,ro "$WORK" || fail "cannot make $WORK read-only"
wait_for "the box that logging stopped" \
  shows "box|vvf.txt could not be written, logging stopped: Read-only file system"
expect_guarding 11750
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
