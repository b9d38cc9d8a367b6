#!/bin/bash
# SPDX-License-Identifier: MIT
# The Linux program asks logind to hibernate in time while its log's file system stalls.
# Usage: stalled_log_linux.sh <program>
#
# The program runs under icewm on a virtual X server, with a mock logind on a private system bus
# and its working directory on a FUSE file system of the test's own (stalling_fs.py). Once a
# logging monitor has written its first line, the file system's writes (then, in a second run,
# its fsyncs) stop answering and the voltage falls below the threshold: the hibernation request
# must reach logind within 10 s of the fall (the 5 s period, the alarm's 1 s and 4 s to spare).
set -Eeuo pipefail

TESTS=$(dirname "$(realpath "$0")")
. "$TESTS/../../tools/need.sh"
need fusermount python3:fusepy
[[ -c /dev/fuse ]] || skip "no /dev/fuse"
RIG_WRAPPERS=("$TESTS/../../tools/with-mock-logind.sh")
# shellcheck source=fault_rig_linux.sh
. "$TESTS/fault_rig_linux.sh"
[[ ${CELLWARDEN_LOGIND_RIG:-} == dbusmock ]] || skip "no mock logind (tools/with-mock-logind.sh)"
PROGRAM=$(realpath "$1")
BOUND=10
WORK=$T/work
BACKING=$T/backing
LOG=$BACKING/vvf.txt
CONTROL=$T/stall
FS_PID=

# A stalled request holds its thread until the file system answers, so it answers first.
stop_stalled_program() {
  rm -f "$CONTROL"
  stop_program
}
cleanup() {
  stop_stalled_program
  cd /
  fusermount -u "$WORK" 2>/dev/null || fusermount -u -z "$WORK" 2>/dev/null || true
  if [[ -n $FS_PID ]]; then wait "$FS_PID" 2>/dev/null || true; fi
  mountpoint -q "$WORK" || rm -rf "$T"
}
trap cleanup EXIT

# shellcheck source=../../tools/logind_mock_calls.sh
. "$TESTS/../../tools/logind_mock_calls.sh"
fail_details() { show_logind_calls; }

mkdir -p "$WORK" "$BACKING"
make_battery

# The template knows Hibernate only; the program asks with flags.
mock AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' '' >/dev/null ||
  fail "cannot add HibernateWithFlags to the mock"
/usr/bin/python3 "$TESTS/stalling_fs.py" "$BACKING" "$WORK" "$CONTROL" >"$T/fs.log" 2>&1 &
FS_PID=$!
within 10 mountpoint -q "$WORK" || skip "the FUSE file system cannot be mounted here"

for stalling in write fsync; do
  step "a logging monitor on a file system whose ${stalling}s stall"
  mock ClearCalls >/dev/null
  set_attribute voltage_now 12000000
  rm -f "$LOG"
  start_program 11000 0 0 1 0
  wait_for "the first reading" shows "voltage|12000"
  log_on

  echo "$stalling" >"$CONTROL"
  set_attribute voltage_now 10500000
  fell=$(date +%s%N)
  within $((BOUND + 5)) hibernation_requested || fail "no hibernation request (${stalling}s stalled)"
  took=$((($(date +%s%N) - fell) / 1000000))
  step "hibernation requested $took ms after the fall"
  ((took <= BOUND * 1000)) || fail "hibernation requested $took ms after the fall, over ${BOUND} s"
  shows "voltage|10500" || fail "the voltage label does not show the reading below the threshold"
  stop_stalled_program
done
echo "PASS"
