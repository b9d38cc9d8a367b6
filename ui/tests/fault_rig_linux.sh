# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the tests that put the running Linux program under faults (faults_linux.sh,
# stalled_log_linux.sh), under `set -Eeuo pipefail`: the test runs again under icewm on a virtual
# X server with an accessibility bus (tools/with-xvfb.sh --wm, tools/with-atspi.sh, and the rigs
# the sourcing script names in RIG_WRAPPERS), where its window is read and pressed; a fixture
# battery; the program in a working directory WORK; failures and waits. The sourcing script sets
# PROGRAM, WORK and LOG (the log as the test reads it) after sourcing, and may define
# fail_details to add to a failure's report.

RIG_HERE=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
TOOLS=$RIG_HERE/../../tools
# shellcheck source=../../tools/need.sh
. "$TOOLS/need.sh"
# shellcheck source=../../tools/within.sh
. "$TOOLS/within.sh"
need xdotool
if [[ ${CELLWARDEN_FAULT_RIG:-} != running ]]; then
  CELLWARDEN_FAULT_RIG=running exec "$TOOLS/with-xvfb.sh" --wm "$TOOLS/with-atspi.sh" \
    "${RIG_WRAPPERS[@]}" "$0" "$@"
fi

T=$(mktemp -d)
BATTERY=$T/power_supply/BAT0
PROGRAM_PID=

step() { echo "$(date +%T) $*"; }

fail_details() { :; }
fail() {
  echo "FAIL: $*"
  echo "--- window"
  window || true
  fail_details || true
  echo "--- program"
  tail -n 20 "$T/program.log" || true
  exit 1
}
trap 'fail "line $LINENO: \"$BASH_COMMAND\" exited with $?"' ERR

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

# Replaced in one rename, so the program never reads a half-written value.
set_attribute() {
  printf '%s\n' "$2" >"$BATTERY/.$1"
  mv -f "$BATTERY/.$1" "$BATTERY/$1"
}
make_battery() {  # make_battery [<mV>]
  mkdir -p "$BATTERY"
  set_attribute type Battery
  set_attribute present 1
  set_attribute energy_full 41340000
  set_attribute energy_full_design 48000000
  if [[ $# -gt 0 ]]; then set_attribute voltage_now "$(($1 * 1000))"; fi
}

# start_program <argument...>: the program in WORK on the fixture battery, inside the commands of
# PROGRAM_WRAPPER that keep its process (tools/with-journal.sh); its pid in PROGRAM_PID.
PROGRAM_WRAPPER=()
start_program() {
  (cd "$WORK" && exec "${PROGRAM_WRAPPER[@]}" env CELLWARDEN_POWER_SUPPLY="$T/power_supply" \
    "$PROGRAM" "$@") \
    </dev/null >"$T/program.log" 2>&1 &
  PROGRAM_PID=$!
}
# stop_program: it ends, if it runs.
stop_program() {
  end_processes "$PROGRAM_PID"
  PROGRAM_PID=
}
alive() {
  local state
  state=$(ps -o stat= -p "$PROGRAM_PID") && [[ $state != Z* ]]
}

log_lines() {
  [[ -f $LOG ]] || { echo 0; return; }
  grep -c '' "$LOG" || true
}
log_has_lines() { (($(log_lines) == $1)); }

# The box "log" checked, and monitoring started again: the log begins.
log_on() {
  click "check box|log"
  wait_for "the log box to be ticked" in_tree_line "check box|log|checked enabled"
  restart_monitoring
}
in_tree_line() {
  local lines
  lines=$(/usr/bin/python3 "$TOOLS/atspi_tree.py") && grep -Fqx -- "$1" <<<"$lines"
}
restart_monitoring() {
  press "push button|actualize"
  wait_for "a fresh vvf.txt" log_has_lines 1
}
