#!/bin/bash
# The Linux program asks logind to hibernate in time while its log's file system stalls.
# Usage: stalled_log_linux.sh <program>
#
# The program runs under icewm on a virtual X server, with a mock logind on a private system bus
# and its working directory on a FUSE file system of the test's own (stalling_fs.py). Once a
# logging monitor has written its first line, the file system's writes (then, in a second run,
# its fsyncs) stop answering and the voltage falls below the threshold: the hibernation request
# must reach logind within 10 s of the fall (the 5 s period, the alarm's 1 s and 4 s to spare).
set -u

HERE=$(dirname "$(realpath "$0")")
TOOLS=$HERE/../../tools
if [[ ${2:-} != --inside ]]; then
  for tool in Xvfb icewm xdotool dbus-daemon fusermount; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  [[ -c /dev/fuse ]] || { echo "SKIP: no /dev/fuse"; exit 77; }
  /usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "SKIP: python3-fusepy is missing"; exit 77; }
  exec "$TOOLS/with-xvfb.sh" --wm "$TOOLS/with-atspi.sh" "$TOOLS/with-mock-logind.sh" \
    "$0" "$1" --inside
fi
[[ ${CELLWARDEN_LOGIND_RIG:-} == dbusmock ]] || { echo "SKIP: no mock logind"; exit 77; }
PROGRAM=$(realpath "$1")
BOUND=10

T=$(mktemp -d)
WORK=$T/work
BACKING=$T/backing
CONTROL=$T/stall
BATTERY=$T/power_supply/BAT0
PROGRAM_PID=
FS_PID=
stop_program() {
  # A stalled request holds its thread until the file system answers, so it answers first.
  rm -f "$CONTROL"
  [[ -n $PROGRAM_PID ]] && kill "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_PID=
}
cleanup() {
  stop_program
  cd /
  fusermount -u "$WORK" 2>/dev/null || fusermount -u -z "$WORK" 2>/dev/null
  [[ -n $FS_PID ]] && wait "$FS_PID" 2>/dev/null
  mountpoint -q "$WORK" || rm -rf "$T"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- window"
  window
  echo "--- logind saw"
  mock GetCalls
  echo "--- program"
  tail -n 20 "$T/program.log"
  exit 1
}
step() { echo "$(date +%T) $*"; }

# shellcheck source=../../tools/within.sh
. "$TOOLS/within.sh"
wait_for() {  # wait_for <what> <command...>
  local what=$1
  shift
  within 12 "$@" || fail "timed out waiting for $what"
}
window() { /usr/bin/python3 "$TOOLS/atspi_tree.py" --window; }
shows() { window | grep -Fx -- "$1" >/dev/null; }
press() { /usr/bin/python3 "$TOOLS/atspi_tree.py" --press "$1" >/dev/null || fail "cannot press $1"; }
click() {
  local position
  position=$(/usr/bin/python3 "$TOOLS/atspi_tree.py" --where "$1") || fail "cannot find $1"
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove $position click 1
}
mock() {  # mock <method> <args...>: a call to the mock's own interface
  gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
    -m "org.freedesktop.DBus.Mock.$1" "${@:2}"
}
hibernation_requested() { mock GetCalls | grep -q "'HibernateWithFlags'"; }
log_lines() { [[ -f $BACKING/vvf.txt ]] && grep -c '' "$BACKING/vvf.txt" || echo 0; }
log_has_lines() { (($(log_lines) == $1)); }

set_attribute() {
  printf '%s\n' "$2" >"$BATTERY/.$1"
  mv -f "$BATTERY/.$1" "$BATTERY/$1"
}
mkdir -p "$BATTERY" "$WORK" "$BACKING"
set_attribute type Battery
set_attribute present 1
set_attribute energy_full 41340000
set_attribute energy_full_design 48000000

# The template knows Hibernate only; the program asks with flags.
mock AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' '' >/dev/null ||
  fail "cannot add HibernateWithFlags to the mock"
/usr/bin/python3 "$HERE/stalling_fs.py" "$BACKING" "$WORK" "$CONTROL" >"$T/fs.log" 2>&1 &
FS_PID=$!
within 10 mountpoint -q "$WORK" || { echo "SKIP: the FUSE file system cannot be mounted here"; exit 77; }

for stalling in write fsync; do
  step "a logging monitor on a file system whose ${stalling}s stall"
  mock ClearCalls >/dev/null
  set_attribute voltage_now 12000000
  rm -f "$BACKING/vvf.txt"
  (cd "$WORK" && exec env CELLWARDEN_POWER_SUPPLY="$T/power_supply" "$PROGRAM" 11000 0 0 1 0) \
    </dev/null >"$T/program.log" 2>&1 &
  PROGRAM_PID=$!
  wait_for "the first reading" shows "voltage|12000"
  click "check box|log"
  wait_for "the log box to be ticked" eval \
    '/usr/bin/python3 "$TOOLS/atspi_tree.py" | grep -x "check box|log|checked enabled" >/dev/null'
  press "push button|actualize"
  wait_for "the first line of the log" log_has_lines 1

  echo "$stalling" >"$CONTROL"
  set_attribute voltage_now 10500000
  fell=$(date +%s%N)
  within $((BOUND + 5)) hibernation_requested || fail "no hibernation request (${stalling}s stalled)"
  took=$((($(date +%s%N) - fell) / 1000000))
  step "hibernation requested $took ms after the fall"
  ((took <= BOUND * 1000)) || fail "hibernation requested $took ms after the fall, over ${BOUND} s"
  shows "voltage|10500" || fail "the voltage label does not show the reading below the threshold"
  stop_program
done
echo "PASS"
