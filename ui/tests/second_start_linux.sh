#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: a later start of the Linux program while a guard runs in the session, on a real X
# server under icewm, with a mock logind on a private system bus (run through
# tools/with-mock-logind.sh). One case a run:
#
#   other-settings  a later start with other arguments restarts the guard with them: the window
#                   shows the new minimum and the alarm comes when the battery falls below it
#   after-alarm     a later start after an alarm, as from the menu, starts a new monitor, and
#                   the next drop raises the next alarm
#   same-settings   a later start with the settings that run changes nothing: the log goes on
#   stopped-guard   the guard is stopped (SIGSTOP); a later start gets no answer and guards as
#                   well, with its own window, and its alarm comes
#
# Usage: second_start_linux.sh <case> <program> [<screenshot to keep>]
set -Eeuo pipefail

CASE=$1
PROGRAM=$(realpath "$2")
KEEP_SHOT=${3:-}
FAILURE_SHOT=${KEEP_SHOT:+${KEEP_SHOT%.png}-failure.png}
TOOLS=$(dirname "$(realpath "$0")")/../../tools
# shellcheck source=../../tools/need.sh
. "$TOOLS/need.sh"
[[ ${CELLWARDEN_LOGIND_RIG:-} == dbusmock ]] || skip "no mock logind (tools/with-mock-logind.sh)"
# shellcheck source=x_rig_linux.sh
. "$(dirname "$(realpath "$0")")/x_rig_linux.sh"

ALARM='label|connect immediately to AC-Power or battery will be damaged|enabled'
LOG=$T/work/vvf.txt

expect_in_tree() { wait_for "'$1' in the accessibility tree" in_tree "$1"; }

set_voltage() {  # set_voltage <mV>: in one rename, so no reading sees half a value
  printf '%s\n' "$(($1 * 1000))" >"$BATTERY/.voltage_now"
  mv -f "$BATTERY/.voltage_now" "$BATTERY/voltage_now"
}

# shellcheck source=../../tools/logind_mock_calls.sh
. "$TOOLS/logind_mock_calls.sh"

# later_start <name> <argument...>: a start of the program while the guard runs, in the same
# session and folder; its exit status in LATER_STATUS, what it says in $T/<name>.err.
later_start() {
  LATER_STATUS=0
  (cd "$T/work" && exec env CELLWARDEN_POWER_SUPPLY="$T/power_supply" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout 20 "$PROGRAM" "${@:2}") \
    </dev/null >"$T/$1.out" 2>"$T/$1.err" || LATER_STATUS=$?
}
# expect_said <name> <line>: the later start ended at once, well, and said the line.
expect_said() {
  [ "$LATER_STATUS" = 0 ] || fail "the later start '$1' ended with $LATER_STATUS: $(cat "$T/$1.err")"
  grep -Fqx -- "$2" "$T/$1.err" || fail "the later start '$1' said: $(cat "$T/$1.err")"
  echo "ok: the later start '$1' said: $2"
}

close_alarm_box() {
  wait_for "the alarm's box" found box
  key_to "$(box | head -n 1)" Return
  wait_for "the alarm's box to close" none box
}

click_in_tree() {  # click_in_tree <role|name>: a real click at its centre
  local position
  position=$(/usr/bin/python3 "$RIG_TOOLS/atspi_tree.py" --where "$1") || fail "cannot find $1"
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove $position click 1
}
press_in_tree() {
  /usr/bin/python3 "$RIG_TOOLS/atspi_tree.py" --press "$1" >/dev/null || fail "cannot press $1"
}

log_lines() { if [[ -f $LOG ]]; then grep -c '' "$LOG" || true; else echo 0; fi; }
log_has_more_lines_than() { (($(log_lines) > $1)); }

keep_shot_of() {  # keep_shot_of <window>
  sleep 0.3
  shoot_client "$1" "$T/window.png"
  if [ -n "$KEEP_SHOT" ]; then cp "$T/window.png" "$KEEP_SHOT"; fi
}

rig_start_display
rig_start_icewm with-tray
rig_make_battery 41340000 48000000
mock AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' '' >/dev/null ||
  fail "cannot add HibernateWithFlags to the mock"

# The first guard, with the message option: its alarm shows a box.
start_program first 9300 1 0 0 0
wait_for "the window '$CAPTION'" found main_window
W=$(main_window | head -n 1)
expect_in_tree "label|12000|enabled"
expect_in_tree "label|9300|enabled"
expect_in_tree "push button|actualize|enabled"

case $CASE in
other-settings)
  xdotool windowminimize "$W"
  wait_for "the window to go to the tray" none main_window
  later_start other 11500 1 0 0 0
  expect_said other "Cellwarden is already running; it now guards with the settings given"
  wait_for "the window to come back from the tray" found main_window
  expect_in_tree "label|11500|enabled"
  expect_in_tree "radio button|restart indicator 2|checked"
  [ "$(any_main_window | wc -l)" = 1 ] || fail "two windows after the later start"
  keep_shot_of "$W"
  # Above the old minimum of 9300, below the new one.
  set_voltage 11000
  expect_in_tree "$ALARM"
  expect_in_tree "push button|start monitoring|enabled"
  expect_in_tree "label|11000|enabled"
  close_alarm_box
  ;;

after-alarm)
  set_voltage 9000
  expect_in_tree "push button|start monitoring|enabled"
  close_alarm_box
  set_voltage 12000
  # As from the menu: no arguments.
  later_start after-alarm
  expect_said after-alarm "Cellwarden is already running; it was not guarding and now guards again"
  expect_in_tree "push button|actualize|enabled"
  expect_in_tree "label|12000|enabled"
  keep_shot_of "$W"
  set_voltage 9000
  expect_in_tree "push button|start monitoring|enabled"
  expect_in_tree "label|9000|enabled"
  close_alarm_box
  ;;

same-settings)
  click_in_tree "check box|log"
  expect_in_tree "check box|log|checked enabled"
  press_in_tree "push button|actualize"
  wait_for "the log to begin" log_has_more_lines_than 0
  wait_for "a second line of the log" log_has_more_lines_than 1
  # Readings from now on differ from the ones logged so far: a log begun anew would hold only
  # the new ones.
  cp "$LOG" "$T/kept.txt"
  set_voltage 12100
  later_start same 9300 1 0 0 0
  expect_said same "Cellwarden is already running and guarding; its window was brought to the front"
  log_has_new_reading() { grep -q ' 12100'$'\r''$' "$LOG"; }
  wait_for "a reading of 12100 in the log" log_has_new_reading
  cmp -s -n "$(stat -c %s "$T/kept.txt")" "$T/kept.txt" "$LOG" ||
    fail "the log was begun anew:"$'\n'"$(cat -A "$LOG")"
  echo "ok: the log goes on: $(log_lines) lines"
  expect_in_tree "radio button|restart indicator 2|checked"
  expect_in_tree "label|9300|enabled"
  keep_shot_of "$W"
  ;;

stopped-guard)
  # Its window stays on the screen, and nothing of it answers, over the socket or the
  # accessibility bus: this case reads windows through the X server only.
  trap 'kill -CONT "$PROGRAM_PID" 2>/dev/null || true; rig_cleanup' EXIT
  mock ClearCalls >/dev/null
  kill -STOP "$PROGRAM_PID"
  FIRST_PID=$PROGRAM_PID
  # What the second start records in the journal, where a stand-in for the journal can be made.
  JOURNAL=$T/journal.txt
  JOURNAL_RIG=("$RIG_TOOLS/with-journal.sh" "$JOURNAL")
  if ! unshare -m true 2>/dev/null; then
    echo "note: the journal is not read here: no mount namespace can be made"
    JOURNAL_RIG=()
  fi
  cd "$T/work"
  start second "${JOURNAL_RIG[@]}" env CELLWARDEN_POWER_SUPPLY="$T/power_supply" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" 11500 0 0 1 1
  PROGRAM_PID=$STARTED
  cd "$T"
  NO_ANSWER="Cellwarden is already running, but did not answer within 5 s; this start guards as well"
  said_no_answer() { grep -Fqx "$NO_ANSWER" "$T/second.log"; }
  wait_for "the second start to say it guards as well" said_no_answer
  echo "ok: the second start said it guards as well"
  if [ ${#JOURNAL_RIG[@]} -gt 0 ]; then
    # Priority 4: a warning.
    journal_has_warning() { grep -Fqx "4 $NO_ANSWER" "$JOURNAL"; }
    wait_for "the warning in the journal" journal_has_warning
    echo "ok: the journal has the warning"
  fi
  own_window() { xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "^$CAPTION\$" || true; }
  wait_for "the second start's own window" found own_window
  keep_shot_of "$(own_window | head -n 1)"
  # Below its minimum: it asks to hibernate, forced as its fifth argument says.
  set_voltage 11000
  wait_for "the second start's hibernation request" hibernation_requested
  echo "ok: the second guard asked to hibernate"
  kill -KILL "$FIRST_PID"
  ;;

*)
  echo "usage: $0 other-settings|after-alarm|same-settings|stopped-guard <program> [<shot>]" >&2
  exit 2
  ;;
esac
echo PASS
