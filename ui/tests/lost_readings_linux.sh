#!/bin/bash
# SPDX-License-Identifier: MIT
# The Linux program tells when its battery gives no reading for 30 s, and guards again once it does.
# Usage: lost_readings_linux.sh removed|hung|no-voltage|no-battery <program>
#
# The program runs under icewm on a virtual X server with an accessibility bus, where its window is
# read, and with a stand-in for the journal (tools/with-journal.sh) where a mount namespace can be
# made. Within 40 s of its last reading (or of its start, when there was none) a box says that no
# alarm can come, the voltage label shows "n/a" and the journal has a warning naming what failed.
#   removed     voltage_now goes for 35 s; then a reading below the threshold raises the alarm.
#   hung        every read of the battery's folder hangs (a FUSE file system of the test's own);
#               the window still answers, also after "actualize", and closing it ends the program.
#   no-voltage  a battery with only its energy and capacity, nearly empty, from the start.
#   no-battery  no battery at all.
set -Eeuo pipefail

CASE=$1
TESTS=$(dirname "$(realpath "$0")")
. "$TESTS/../../tools/need.sh"
if [[ $CASE == hung ]]; then
  need fusermount python3:fusepy
  [[ -c /dev/fuse ]] || skip "no /dev/fuse"
fi
# shellcheck source=fault_rig_linux.sh
. "$TESTS/fault_rig_linux.sh"
PROGRAM=$(realpath "$2")
THRESHOLD=11000
WORK=$T/work
LOG=$WORK/vvf.txt
JOURNAL=$T/journal.txt
CONTROL=$T/stall
FS_PID=
LOST_BOX="box|the battery's voltage cannot be read: no alarm can come until it can"
LOST_LINE="4 no battery reading for 30 s, no alarm can come until one is taken: "

cleanup() {
  rm -f "$CONTROL"  # a hung read answers, so that the program can end
  stop_program
  cd /
  if [[ -n $FS_PID ]]; then
    fusermount -u "$BATTERY" 2>/dev/null || fusermount -u -z "$BATTERY" 2>/dev/null || true
    wait "$FS_PID" 2>/dev/null || true
  fi
  mountpoint -q "$BATTERY" 2>/dev/null || rm -rf "$T"
}
trap cleanup EXIT
fail_details() {
  echo "--- journal"
  cat "$JOURNAL" 2>/dev/null || true
}

if unshare -m true 2>/dev/null; then
  PROGRAM_WRAPPER=("$TESTS/../../tools/with-journal.sh" "$JOURNAL")
else
  echo "note: the journal is not read here: no mount namespace can be made"
fi
journal_has() { grep -Fqx -- "$1" "$JOURNAL"; }
program_window() {
  xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^Cellwarden v' 2>/dev/null | head -n 1
}
has_program_window() { [[ -n $(program_window) ]]; }
close_window() {
  # A window that goes while the search walks the tree (a box closing) fails it: ask again.
  within 12 has_program_window || fail "the program's window is not to be found"
  # As the window's close button does: the window manager asks it to close.
  icesh -window "$(program_window)" close
}

# expect_told <failure> <since>: the box, "n/a" and the journal's line, within 40 s of <since>
# (seconds of the epoch); the program still guards.
expect_told() {
  local left=$((40 - ($(date +%s) - $2)))
  within "$left" shows "$LOST_BOX" || fail "no box within 40 s of the last reading"
  shows "voltage|n/a" || fail "the voltage label does not show n/a"
  shows "button|actualize" || fail "the monitor has ended"
  if [[ ${#PROGRAM_WRAPPER[@]} -gt 0 ]]; then
    wait_for "the warning in the journal" journal_has "$LOST_LINE$1"
  fi
  echo "ok: told after $(($(date +%s) - $2)) s: $1"
}

mkdir -p "$WORK"
case $CASE in
removed)
  make_battery 12000
  start_program "$THRESHOLD" 1 0 0 0
  wait_for "the first reading" shows "voltage|12000"
  log_on
  step "voltage_now goes"
  rm "$BATTERY/voltage_now"
  since=$(date +%s)
  lines=$(log_lines)
  expect_told "the battery reports its voltage as unknown" "$since"
  (($(log_lines) == lines)) || fail "vvf.txt got a line for a reading not taken"
  press "push button|OK"
  left=$((35 - ($(date +%s) - since)))
  if ((left > 0)); then sleep "$left"; fi
  step "voltage_now comes back below the threshold"
  set_attribute voltage_now 10500000
  wait_for "the alarm's box" shows "box|connect immediately to AC-Power or battery will be damaged"
  shows "voltage|10500" || fail "the voltage label does not show the alarm's reading"
  shows "button|start monitoring" || fail "the start button does not offer a new start"
  if [[ ${#PROGRAM_WRAPPER[@]} -gt 0 ]]; then
    wait_for "the reading again in the journal" journal_has "6 battery read again: 10500 mV"
  fi
  ;;
hung)
  BACKING=$T/backing
  mkdir -p "$BACKING" "$BATTERY"
  BATTERY_DIR=$BATTERY
  BATTERY=$BACKING
  make_battery 12000
  BATTERY=$BATTERY_DIR
  /usr/bin/python3 "$TESTS/stalling_fs.py" "$BACKING" "$BATTERY" "$CONTROL" >"$T/fs.log" 2>&1 &
  FS_PID=$!
  within 10 mountpoint -q "$BATTERY" || skip "the FUSE file system cannot be mounted here"
  start_program "$THRESHOLD" 1 0 0 0
  wait_for "the first reading" shows "voltage|12000"
  step "the battery's reads hang"
  echo read >"$CONTROL"
  since=$(date +%s)
  expect_told "a reading of the battery has not returned" "$since"
  step "monitoring restarted while the battery hangs"
  press "push button|OK"
  press "push button|actualize"
  # The new monitor's capacity read waits on the same battery, for its deadline only.
  wait_for "the window to answer after the restart" shows "button|actualize"
  step "the window closes while a read hangs"
  close_window
  within 10 eval '! alive' || fail "the program did not end within 10 s of its window's close"
  # Threads that wait in the kernel for a page the hung read holds end only when it returns,
  # and with them the process: its exit status once the battery answers.
  rm -f "$CONTROL"
  wait "$PROGRAM_PID" || fail "the program ended with $?"
  echo PASS
  exit 0
  ;;
no-voltage)
  make_battery
  set_attribute energy_now 480000
  set_attribute capacity 1
  set_attribute status Critical
  start_program "$THRESHOLD" 1 0 0 0
  since=$(date +%s)
  expect_told "the battery reports its voltage as unknown" "$since"
  ;;
no-battery)
  mkdir -p "$T/power_supply"
  start_program "$THRESHOLD" 0 0 1 0
  since=$(date +%s)
  expect_told "no battery found" "$since"
  ;;
*)
  echo "usage: $0 removed|hung|no-voltage|no-battery <program>" >&2
  exit 2
  ;;
esac
alive || fail "the program has ended"
echo PASS
