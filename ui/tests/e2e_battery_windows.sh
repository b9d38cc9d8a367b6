#!/bin/bash
# SPDX-License-Identifier: MIT
# e2e_battery_windows.sh CHECK PROGRAM.exe TOOLS-DIR TEST-BATTERY.exe POWRPROF-DIR WORKDIR:
# one check of the Windows program guarding the test battery under Wine. Runs inside
# tools/with-xvfb.sh --wm (the desktop, icewm as window manager and tray host),
# tools/with-pulseaudio.sh (Wine's mixer) and with_test_battery.sh (WINEPREFIX: a copy of the
# prefix with one test battery). TOOLS-DIR holds the window inspector, the minimised starter and
# the end-session sender; POWRPROF-DIR the stand-in power management libraries.
#
# Wine's own SetSuspendState (8.0) is a stub that returns TRUE and suspends nothing; even so no
# check lets the program reach it: every run with hibernation set uses a copy of the program
# beside the recording POWRPROF.dll, loaded instead of Wine's by a DLL override.
set -euo pipefail

if [[ $# -ne 6 ]]; then
  echo "usage: $0 CHECK PROGRAM.exe TOOLS-DIR TEST-BATTERY.exe POWRPROF-DIR WORKDIR" >&2
  exit 2
fi
check=$1
program=$(realpath "$2")
tools=$(realpath "$3")
battery_tool=$(realpath "$4")
powrprof=$(realpath "$5")
workdir=$(realpath -m "$6")
caption='Cellwarden v1.2'
inspector=$tools/cellwarden_window_inspector.exe
mkdir -p "$workdir"
: "${WINEPREFIX:?run through with_test_battery.sh}"
# shellcheck source=wine_window_rig_windows.sh
. "$(dirname "$(realpath "$0")")/wine_window_rig_windows.sh"

# The text of the control of CLASS whose client rectangle has the given left (or, for the
# right-aligned voltage labels, right) edge and top, as the inspector prints it; "<none>" when
# there is no such control.
control_text() {
  local class=$1 edge=$2 value=$3 top=$4
  inspect_window | awk -F'|' -v c="$class" -v e="$edge" -v v="$value" -v t="$top" '
    $1 == c {split($2, r, ","); if (r[2] == t && ((e == "left" && r[1] == v) || (e == "right" && r[3] == v))) {print $4; found = 1; exit}}
    END {if (!found) print "<none>"}'
}
current() { control_text Static right 269 2; }
umindisp() { control_text Static right 269 25; }
label5() { control_text Static left 164 76; }
timeleft() { control_text Static left 253 51; }
button2() { control_text Button left 6 48; }

# click_control CLASS LEFT TOP: clicks the control whose client rectangle starts there.
click_control() {
  local rect
  rect=$(inspect_window | awk -F'|' -v c="$1" -v l="$2" -v t="$3" '
    $1 == c {split($2, r, ","); if (r[1] == l && r[2] == t) {print r[1], r[2], r[3], r[4]; exit}}')
  [[ -n $rect ]] || fail "no $1 at $2,$3"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  # shellcheck disable=SC2086 # the rectangle's four numbers
  click_at "$window" $rect
}

# Which restart indicator is checked, 1 or 2: each restart moves it.
indicator() {
  inspect_window | awk -F'|' '$1 == "Button" && $2 ~ /^94,52,/ {print ($3 ~ /checked/) ? 1 : 2}'
}
# A window the inspector could not read has not moved its indicator.
indicator_moved_from() {
  local now
  now=$(indicator)
  [[ -n $now && $now != "$1" ]]
}
log_ticked() { inspect_window | grep -q '^Button|163,2,[^|]*|[^|]*checked [^|]*|log$'; }

# A click that reaches the window before it takes input is lost, so each of these clicks until
# the window shows its effect. The restart waits 2.5 s before it moves the indicator.
restart_monitor() {
  local before
  before=$(indicator)
  for _ in 1 2 3; do
    click_control Button 6 48
    within 6 indicator_moved_from "$before" && return 0
  done
  fail "the start button does not restart the monitor"
}
tick_log() {
  for _ in 1 2 3; do
    click_control Button 163 2
    within 2 log_ticked && return 0
  done
  fail "the log box does not take the click"
}

# Clicks the box's OK button.
close_box() {
  local box rect
  box=$(xdotool search --onlyvisible --name '^Cellwarden$' | head -n1)
  rect=$(inspect Cellwarden | awk -F'|' '$1 == "Button" && $4 == "OK" {gsub(",", " ", $2); print $2}')
  [[ -n $box && -n $rect ]] || fail "no box with an OK button"
  # shellcheck disable=SC2086 # the rectangle's four numbers
  click_at "$box" $rect
  within 10 no_box || fail "the box stays after a click on OK"
}

battery() { wine "$battery_tool" "$@" </dev/null | tr -d '\r'; }
battery_present() { [[ -n $(battery list) ]]; }
first_battery() { battery list | awk 'NR == 1 {print $1}'; }
# set_battery NAME=VALUE...: changes the first battery at once; the driver reads it at every query.
set_battery() { battery set "$(first_battery)" "$@" >/dev/null || fail "cannot set $*"; }
# set_bay N NAME=VALUE...: the same for the N-th battery of the enumeration; Tag=0 empties it.
set_bay() {
  local instance
  instance=$(battery list | awk -v n="$1" 'NR == n {print $1}')
  [[ -n $instance ]] || fail "no battery $1"
  shift
  battery set "$instance" "$@" >/dev/null || fail "cannot set $*"
}
install_battery() {
  battery install "$(winepath -w "$(dirname "$battery_tool")/test_battery.inf")" >/dev/null ||
    fail "the battery cannot be put in"
}

# A copy of the program beside one of the stand-in libraries, and the override that makes Wine
# load it rather than its own.
program_beside() {
  local dir=$workdir/program-$1
  mkdir -p "$dir"
  cp "$program" "$dir/Cellwarden.exe"
  cp "$powrprof/$1/POWRPROF.dll" "$dir/"
  echo "$dir/Cellwarden.exe"
}
record=$workdir/powrprof-record.txt
export CELLWARDEN_POWRPROF_RECORD
CELLWARDEN_POWRPROF_RECORD=$(winepath -w "$record")

close_program() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key alt+F4
  within 10 program_ended || fail "the program goes on after its window was closed"
  window=
}

# "h:mm:ss AM" or "hh:mm:ss" as seconds; hours 12 with AM or PM count as 0 and 12.
duration_seconds() {
  awk -v text="$1" 'BEGIN {n = split(text, p, /[: ]/); h = p[1] % 12
    if (n < 4 && p[1] == 12) h = 12; if (p[4] == "PM") h += 12
    print h * 3600 + p[2] * 60 + p[3]}'
}

# voltage_pixels NAME: a screenshot of the voltage label and what lies left of it, where its
# shorter first text stood, as NAME.png in the working folder.
voltage_pixels() {
  local x y
  read -r x y <<<"$(absolute_origin "$window")"
  import -window root "$workdir/screen.png"
  convert "$workdir/screen.png" -crop "59x20+$((x + 210))+$((y + 2))" +repage "$workdir/$1.png"
}

# The first reading grows the right-aligned label from "0" to five digits in one hand-over: the
# screen must show the new text whole, as the window draws it when asked to draw itself anew.
# The same where a text shrinks.
check_drawn_whole() {
  voltage_pixels first-reading
  wine "$inspector" --redraw "$caption" </dev/null || fail "the window cannot be drawn anew"
  sleep 1
  voltage_pixels drawn-anew
  local differing
  differing=$(compare -metric AE "$workdir/first-reading.png" "$workdir/drawn-anew.png" null: 2>&1) ||
    true
  [[ $differing == 0 ]] ||
    fail "the first reading's pixels differ from the window's own drawing in $differing places (first-reading.png, drawn-anew.png)"
}

# Start-up reads the battery; a new voltage shows within one period; a discharge gives an
# estimate; the battery leaves and comes back while the monitor goes on guarding, to the alarm.
check_readings() {
  set_battery Voltage=12345
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  within 10 shows current 12345 || fail "the first reading is not shown"
  check_drawn_whole
  shows label5 '41340 mWh - 86.12%' || fail "Label5 does not show the capacity text"
  shows timeleft n/a || fail "an estimate before any discharge"

  set_battery Voltage=12000
  local changed=$SECONDS
  within 8 shows current 12000 || fail "12000 mV not shown within one period"
  echo "a new voltage showed after $((SECONDS - changed)) s"
  # The estimate goes to the window before the reading of the same cycle.
  local estimate seconds
  estimate=$(timeleft)
  [[ $estimate =~ ^[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\ [AP]M)?$ ]] || fail "no estimate after a discharge: '$estimate'"
  seconds=$(duration_seconds "$estimate")
  # 345 mV lost of the 3045 above the threshold after 5 to 15 s: about 8 times that, less the
  # time gone.
  ((seconds >= 20 && seconds <= 200)) || fail "the estimate $estimate is off"

  battery remove >/dev/null || fail "the battery cannot be removed"
  [[ -z $(battery list) ]] || fail "a battery is left after the removal"
  sleep 11
  program_ended && fail "the program ended when the battery went"
  shows current 12000 || fail "the last reading is not kept without a battery"
  battery install "$(winepath -w "$(dirname "$battery_tool")/test_battery.inf")" >/dev/null ||
    fail "the battery cannot be put back"
  set_battery Voltage=11900
  within 8 shows current 11900 || fail "the battery put back is not read"
  set_battery Voltage=9299
  within 8 shows button2 'start monitoring' || fail "no alarm after the battery came back"
  shows current 9299 || fail "the alarm's reading is not shown"
  # Four digits after five: the label shrank, and no digit of the longer text stays.
  check_drawn_whole
  close_program
}

# Two bays, the first empty: the battery in the second is read and guarded; a battery put into
# the first bay is read from the next reading on, and the second again once the first is empty.
check_two_bays() {
  install_battery
  [[ $(battery list | grep -c .) == 2 ]] || fail "not two batteries: $(battery list)"
  set_bay 1 Tag=0
  set_bay 2 Voltage=12100 FullChargedCapacity=40000 DesignedCapacity=60000
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  within 10 shows current 12100 || fail "the battery in the second bay is not read"
  shows label5 '40000 mWh - 66.67%' || fail "Label5 does not show the second battery's capacity"

  echo "a battery put into the first bay is read at the next reading"
  set_bay 1 Tag=2 Voltage=11800
  within 8 shows current 11800 || fail "the battery put into the first bay is not read"

  echo "the first bay empty again: the second battery's drop raises the alarm"
  set_bay 1 Tag=0
  within 8 shows current 12100 || fail "the second battery is not read again"
  set_bay 2 Voltage=9000
  within 8 shows button2 'start monitoring' || fail "no alarm from the second battery"
  shows current 9000 || fail "the alarm's reading is not shown"
  close_program
}

# The battery taken away while monitoring, by its device removed and by an empty bay: within 40 s
# of the last reading the window says so, in a box that does not wait and with "n/a" in place of
# the old voltage; the next reading below the threshold raises the alarm at once.
battery_unreadable_box() { box_says "the battery's voltage cannot be read: no alarm can come until it can"; }
check_battery_removed() {
  set_battery Voltage=12345
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  within 10 shows current 12345 || fail "the first reading is not shown"
  # A reading seen just now: the time since the last one starts about here.
  set_battery Voltage=12300
  within 8 shows current 12300 || fail "12300 mV not shown within one period"
  battery remove >/dev/null || fail "the battery cannot be removed"
  local removed=$SECONDS
  within 40 battery_unreadable_box || fail "no box within 40 s of the last reading"
  echo "told $((SECONDS - removed)) s after the removal"
  shows current n/a || fail "the voltage label shows '$(current)', not n/a"
  program_ended && fail "the program ended without its battery"
  close_box
  install_battery
  set_battery Voltage=11900
  within 8 shows current 11900 || fail "the battery put back is not read"

  echo "the bay emptied (Tag 0) is told as well"
  set_battery Voltage=11800
  within 8 shows current 11800 || fail "11800 mV not shown within one period"
  set_battery Tag=0
  removed=$SECONDS
  within 40 battery_unreadable_box || fail "no box within 40 s of the last reading in an empty bay"
  echo "told $((SECONDS - removed)) s after the bay was emptied"
  shows current n/a || fail "the voltage label shows '$(current)', not n/a"
  close_box
  set_battery Tag=1 Voltage=9000
  within 8 shows button2 'start monitoring' || fail "no alarm at the first reading after the outage"
  shows current 9000 || fail "the alarm's reading is not shown"
  close_program
}

# Started without a battery, the monitor waits for one, reads past a voltage the driver does
# not know, and raises the alarm once a low one comes.
check_late_battery() {
  battery remove >/dev/null || fail "the battery cannot be removed"
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  sleep 7
  program_ended && fail "the program ended without a battery"
  shows current 0 || fail "a reading without a battery"
  shows label5 '' || fail "Label5 is not emptied without a battery"
  battery install "$(winepath -w "$(dirname "$battery_tool")/test_battery.inf")" >/dev/null ||
    fail "the battery cannot be put in"
  # A reading of the new battery's first voltage may come before the unknown one is set.
  set_battery Voltage=4294967295
  sleep 7
  program_ended && fail "the program ended on the unknown voltage"
  shows current 4294967295 && fail "the unknown voltage is shown"
  set_battery Voltage=9000
  within 8 shows button2 'start monitoring' || fail "no alarm from the battery put in late"
  shows current 9000 || fail "the alarm's reading is not shown"
  close_program
}

check_label5() {
  echo "at start-up, a capacity text that cannot be built leaves 'n/A', and the monitor guards"
  set_battery DesignedCapacity=0
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  within 10 shows current 12000 || fail "the first reading is not shown"
  shows label5 n/A || fail "Label5 does not keep 'n/A'"
  close_program
  set_battery DesignedCapacity=

  echo "a refused information query keeps the label's text"
  set_battery FailInformation=0xC0000001
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  within 10 shows current 12000 || fail "the first reading is not shown"
  shows label5 n/A || fail "Label5 does not keep 'n/A'"
  set_battery FailInformation=
  restart_monitor
  within 10 shows label5 '41340 mWh - 86.12%' || fail "the restart does not fill Label5"
  set_battery FailInformation=0xC0000001
  restart_monitor
  shows label5 '41340 mWh - 86.12%' || fail "a refused query after a restart changes Label5"

  echo "a capacity text that cannot be built keeps Label5, and the new monitor guards"
  set_battery FailInformation= DesignedCapacity=0 FullChargedCapacity=27
  restart_monitor
  shows label5 '41340 mWh - 86.12%' || fail "Label5 changed when its text could not be built"
  set_battery Voltage=11800
  within 8 shows current 11800 || fail "no monitor reads after the capacity text failed"
  no_box || fail "a box shows"
  close_program
}

windows_reader_sees() { [[ $(cd "$1" && wine cmd /c type vvf.txt </dev/null 2>/dev/null) == *"$2"* ]]; }

check_log() {
  local dir=$workdir/logging log
  mkdir -p "$dir"
  log=$dir/vvf.txt
  printf 'a line of an earlier run\r\n' >"$log"
  set_battery Voltage=12000
  start_in "$dir" "$program" 9300 0 0 0 0
  cmp -s "$log" <(printf 'a line of an earlier run\r\n') || fail "the log was touched without 'log'"
  tick_log
  restart_monitor
  within 10 bash -c "[[ -s '$log' ]] && ! grep -q earlier '$log'" ||
    fail "the log is not emptied at the start: $(cat -A "$log")"
  set_battery Voltage=11950
  within 15 bash -c "[[ \$(grep -c . '$log') -ge 3 ]]" || fail "the log does not grow: $(cat -A "$log")"
  # Another process reads it while the program runs and logs. A reader that does not share
  # writing is refused while a line is being written, so it may take a second try.
  within 5 windows_reader_sees "$dir" 12000 || fail "another process cannot read the log"
  close_program
  echo "the log:"
  cat -A "$log"
  # The prefix's long time format is the US one: "h:mm:ss AM".
  head -n1 "$log" | cmp -s - <(printf '12:00:00 AM 12000\r\n') || fail "first line $(head -n1 "$log" | cat -A)"
  grep -qvx $'[0-9]\\{1,2\\}:[0-9][0-9]:[0-9][0-9] [AP]M 1[12][0-9]\\{3\\}\r' "$log" &&
    fail "a line is not '<elapsed> <mV>' with CR LF"
  grep -q $' 11950\r$' "$log" || fail "the new voltage is not logged"

  echo "the log in the prefix's own time format"
  wine reg add 'HKCU\Control Panel\International' /v sTimeFormat /d HH.mm.ss /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Control Panel\International' /v sTime /d . /f </dev/null >/dev/null 2>&1
  start_in "$dir" "$program" 9300 0 0 0 0
  tick_log
  restart_monitor
  within 10 bash -c "[[ \$(head -n1 '$log') == $'00.00.00 11950\r' ]]" ||
    fail "first line in the format HH.mm.ss: $(head -n1 "$log" | cat -A)"

  echo "a log taken away stops the logging, is told, and the monitor guards on"
  rm "$log"
  within 10 box_starts_with 'vvf.txt could not be written, logging stopped: ' ||
    fail "no box about the log"
  set_battery Voltage=11900
  within 8 shows current 11900 || fail "the monitor stopped with the log"
  [[ ! -e $log ]] || fail "the log was made again"
  close_box
  close_program
}

# Wine 8.0 keeps a program's mixer volume in the program (PulseAudio gets no session volume) and
# its Beep sounds nowhere without a console, so the loud beep is seen in Wine's own trace of the
# volume calls that reach its audio driver.
volume_calls() { grep -o 'SimpleAudioVolume_SetMasterVolume ([0-9A-F]*)->([0-9.]*' "$1" | sed 's/.*(//'; }

check_alarm() {
  echo "the alarm with message and the full-volume beep"
  set_battery Voltage=9000
  WINEDEBUG=+pulse start_in "$workdir/run" "$program" 9300 1 1 0 1
  within 15 box_says 'connect immediately to AC-Power or battery will be damaged' ||
    fail "no warning box"
  shows button2 'start monitoring' || fail "Button2 does not say 'start monitoring'"
  shows current 9000 || fail "the alarm's reading is not shown"
  # For a look at the window with the texts only an alarm brings.
  import -window root "$workdir/alarm.png"
  # Raised to full volume for the beep, then put back to the full volume a new session starts at.
  [[ $(volume_calls "$workdir/program.log" | tr '\n' ' ') == '1.000000 1.000000 ' ]] ||
    fail "volume set to: $(volume_calls "$workdir/program.log" | tr '\n' ' ')"
  close_box
  set_battery Voltage=12000
  restart_monitor
  within 10 shows button2 actualize || fail "a new monitor does not set 'actualize'"
  close_program

  echo "without a sound server there is no full-volume beep, and the box comes all the same"
  : >"$workdir/program.log"
  set_battery Voltage=9000
  PULSE_SERVER=unix:/nonexistent WINEDEBUG=+pulse start_in "$workdir/run" "$program" 9300 1 1 0 1
  within 15 box_says 'connect immediately to AC-Power or battery will be damaged' ||
    fail "no warning box"
  [[ -z $(volume_calls "$workdir/program.log") ]] || fail "a volume was set without a sound server"
  close_box
  close_program
}

# The window's own boxes are modal: the key goes to the box once it has the keyboard.
close_modal_box() {
  local box
  for _ in 1 2 3; do
    box=$(xdotool search --onlyvisible --name '^Cellwarden$' | head -n1)
    [[ -n $box ]] || return 0
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
    xdotool key Return
    within 5 no_box && return 0
  done
  fail "the window's box stays after Return"
}
umin_says() { inspect_window | grep -q "^Edit|.*|$1\$"; }
# Types TEXT over the threshold box; the window may take the keyboard only after a first click.
type_threshold() {
  local rect
  rect=$(inspect_window | awk -F'|' '$1 == "Edit" {gsub(",", " ", $2); print $2; exit}')
  [[ -n $rect ]] || return 1
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  # shellcheck disable=SC2086 # the rectangle's four numbers
  click_at "$window" $rect
  xdotool key --delay 20 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 50 "$1"
  within 2 umin_says "$1"
}

check_refused_threshold() {
  echo "a threshold the window refuses keeps the running guard, which raises its alarm"
  set_battery Voltage=12000
  start_in "$workdir/run" "$program" 9300 1 0 0 0
  within 10 shows current 12000 || fail "the first reading is not shown"
  within 20 type_threshold abc || fail "typing did not reach the threshold box"
  click_control Button 6 48
  within 10 box_says 'this is no correct voltage!' || fail "no box saying 'this is no correct voltage!'"
  close_modal_box
  shows button2 actualize || fail "Button2 no longer says 'actualize'"
  set_battery Voltage=9000
  within 15 box_says 'connect immediately to AC-Power or battery will be damaged' ||
    fail "the guard that went on raised no alarm"
  shows button2 'start monitoring' || fail "Button2 does not say 'start monitoring'"
  shows current 9000 || fail "the alarm's reading is not shown"
  close_box
  close_program
}

recorded() { [[ $(tr -d '\r' <"$record" 2>/dev/null) == "$1" ]]; }

check_hibernation() {
  local exe force
  exe=$(program_beside recording)
  export WINEDLLOVERRIDES="mscoree,mshtml=;powrprof=n"
  set_battery Voltage=9000
  for force in 1 0; do
    echo "hibernation with force $force"
    rm -f "$record"
    start_in "$workdir/run" "$exe" 9300 0 0 1 "$force"
    within 15 recorded "SetSuspendState 1 $force 0" || fail "recorded: $(cat -A "$record" 2>&1)"
    shows button2 'start monitoring' || fail "Button2 does not say 'start monitoring'"
    close_program
  done

  echo "a refused hibernation is told, with the system's reason"
  rm -f "$record"
  # ERROR_ACCESS_DENIED
  CELLWARDEN_POWRPROF_RESULT=0 CELLWARDEN_POWRPROF_ERROR=5 start_in "$workdir/run" "$exe" 9300 0 0 1 1
  within 15 recorded "SetSuspendState 1 1 0" || fail "recorded: $(cat -A "$record" 2>&1)"
  expect_told 'hibernation failed, connect to AC-Power: SetSuspendState refused: Access denied'

  echo "a library without SetSuspendState is told"
  exe=$(program_beside without_suspend)
  start_in "$workdir/run" "$exe" 9300 0 0 1 1
  expect_told 'hibernation failed, connect to AC-Power: POWRPROF.dll has no SetSuspendState'

  echo "a power management library that cannot be loaded is told"
  export WINEDLLOVERRIDES="mscoree,mshtml=;powrprof="
  start_in "$workdir/run" "$program" 9300 0 0 1 1
  expect_told 'hibernation failed, connect to AC-Power: POWRPROF.dll could not be loaded'
}

# On the charger (the battery's PowerState on line) readings below the threshold raise no alarm
# and the monitor goes on reading; once the charger is gone, the next one hibernates.
check_external_power() {
  local exe
  exe=$(program_beside recording)
  export WINEDLLOVERRIDES="mscoree,mshtml=;powrprof=n"
  rm -f "$record"
  set_battery Voltage=9000 PowerState=0x1
  start_in "$workdir/run" "$exe" 9300 0 0 1 0
  within 10 shows current 9000 || fail "the first reading is not shown"
  set_battery Voltage=8900
  within 8 shows current 8900 || fail "the monitor stopped reading on external power"
  set_battery Voltage=9100
  within 8 shows current 9100 || fail "the monitor stopped reading on external power"
  shows button2 actualize || fail "the monitor stopped guarding on external power"
  [[ ! -s $record ]] || fail "hibernation requested on external power: $(cat -A "$record")"
  no_box || fail "a box shows on external power"

  set_battery PowerState=0
  within 8 recorded "SetSuspendState 1 0 0" ||
    fail "no hibernation once the charger went: $(cat -A "$record" 2>&1)"
  shows button2 'start monitoring' || fail "Button2 does not say 'start monitoring'"
  shows current 9100 || fail "the alarm's reading is not shown"
  close_program
}

# expect_told TEXT: a box that begins with TEXT, after the alarm.
expect_told() {
  within 15 box_starts_with "$1" || fail "no box beginning '$1'"
  shows button2 'start monitoring' || fail "Button2 does not say 'start monitoring'"
  close_box
  close_program
}

check_window() {
  echo "a window maximised before it went to the tray comes back normal"
  (cd "$workdir" && wine start /max /unix "$program" </dev/null >>"$workdir/program.log" 2>&1) ||
    fail "could not start maximised"
  within 20 window_shown || fail "no window after a start maximised"
  window=$(main_window)
  within 10 maximised || fail "the window is not maximised at first"
  xdotool windowminimize "$window"
  within 10 icon_docked || fail "no icon in the tray"
  click_tray_icon
  within 10 window_shown || fail "the window does not come back"
  window=$(main_window)
  sleep 1
  maximised && fail "the window comes back maximised"
  [[ $(inspect_window | head -n1) == 'client 318x113' ]] || fail "the window comes back at another size"

  echo "right and middle clicks on the icon change nothing; a double click acts as one click"
  xdotool windowminimize "$window"
  within 10 icon_docked || fail "no icon in the tray"
  click_tray_icon 3
  click_tray_icon 2
  sleep 2
  window_hidden || fail "the window comes back after a right or middle click"
  icon_docked || fail "the icon goes after a right or middle click"
  click_tray_icon 1 --repeat 2
  within 10 window_shown || fail "the window does not come back after a double click"
  within 10 icon_gone || fail "the icon stays after a double click"
  window=$(main_window)

  echo "the icon goes at the end of the session"
  xdotool windowminimize "$window"
  within 10 icon_docked || fail "no icon in the tray"
  wine "$tools/cellwarden_end_session.exe" "$caption" </dev/null || fail "the end of the session was refused"
  within 5 icon_gone || fail "the icon stays after the end of the session"
  # As the system would now; a server started by Wine itself would hold this script's output.
  wineserver -k
  wineserver -w
  wineserver </dev/null >/dev/null 2>&1
  # The device comes back with the next start of the device host.
  within 30 battery_present || fail "the battery does not come back after the server's restart"

  echo "started minimised, it monitors from the tray"
  local exe
  exe=$(program_beside recording)
  export WINEDLLOVERRIDES="mscoree,mshtml=;powrprof=n"
  rm -f "$record"
  set_battery Voltage=12000
  (cd "$workdir" && wine "$tools/cellwarden_start_minimised.exe" "$(winepath -w "$exe")" 9300 0 0 1 0 \
    </dev/null >>"$workdir/program.log" 2>&1) || fail "could not start minimised"
  within 20 icon_docked || fail "no icon after a start minimised"
  window_hidden || fail "the window shows after a start minimised"
  set_battery Voltage=9000
  within 15 recorded "SetSuspendState 1 0 0" || fail "no alarm from the tray: $(cat -A "$record" 2>&1)"
}

# later_start ARGS...: another start of the program in the session, beside the running one; its
# exit status in later_status, what it said on standard error in later.err.
later_start() {
  later_status=0
  (cd "$workdir/run" && timeout 30 wine "$program" "$@" </dev/null >"$workdir/later.out" \
    2>"$workdir/later.err") || later_status=$?
}
later_said() { [[ $(tr -d '\r' <"$workdir/later.err") == "$1" ]]; }
expect_later_start() {
  [[ $later_status == 0 ]] || fail "the later start ended with $later_status: $(cat "$workdir/later.err")"
  later_said "$1" || fail "the later start said: $(cat "$workdir/later.err")"
}
warning_box() { box_says 'connect immediately to AC-Power or battery will be damaged'; }

# send_no_later_start KIND: a WM_COPYDATA that no later start sends, which the window refuses.
send_no_later_start() {
  local answer
  answer=$(wine "$tools/cellwarden_later_start_sender.exe" "$1" </dev/null | tr -d '\r') ||
    fail "the window did not answer the message '$1'"
  [[ $answer == 'answer 0' ]] || fail "the window took the message '$1': $answer"
}

check_later_start() {
  set_battery Voltage=12000
  start_in "$workdir/run" "$program"
  within 10 shows current 12000 || fail "the first reading is not shown"
  shows umindisp 9300 || fail "the first monitor does not guard at 9300"
  local indicator_before
  indicator_before=$(indicator)

  echo "messages that are no later start's change nothing, not even from the tray"
  xdotool windowminimize "$window"
  within 10 icon_docked || fail "no icon docked in the tray"
  local kind
  for kind in wrong-tag empty oversized unterminated; do send_no_later_start "$kind"; done
  # A later start whose command line is too long to hand over is refused, and says so.
  later_start "$(printf '%5000s' 11111)" 1 1 0 1
  [[ $later_status == 1 ]] || fail "a later start the window refused ended with $later_status"
  later_said "Cellwarden is already running, but did not take this start's command line" ||
    fail "a later start the window refused said: $(cat "$workdir/later.err")"
  window_hidden || fail "the window came out of the tray for a message that is no later start's"
  click_tray_icon
  within 10 window_shown || fail "the window does not come out of the tray"
  window=$(main_window)
  shows umindisp 9300 || fail "the threshold changed"
  [[ $(indicator) == "$indicator_before" ]] || fail "the monitor was restarted"
  inspect_window | grep -q '^Edit|[^|]*|[^|]*|9300$' || fail "the threshold box changed"

  echo "a later start with other settings restarts the monitor with them, from the tray"
  xdotool windowminimize "$window"
  within 10 icon_docked || fail "no icon docked in the tray"
  later_start 11500 1 0 0 1
  expect_later_start "Cellwarden is already running; it now guards with the settings given"
  within 10 window_shown || fail "the window does not come out of the tray for the later start"
  window=$(main_window)
  [[ $(window_count) == 1 ]] || fail "$(window_count) windows after the later start"
  shows umindisp 11500 || fail "the new threshold is not shown"
  indicator_moved_from "$indicator_before" || fail "the monitor was not restarted"
  import -window root "$workdir/later-start.png"
  set_battery Voltage=11000
  within 8 shows button2 'start monitoring' || fail "no alarm at the new threshold"
  within 10 warning_box || fail "no warning box at the new threshold"
  close_box

  echo "a later start after the alarm starts a monitor, which raises the next alarm"
  set_battery Voltage=11800
  later_start 11500 1 0 0 1
  expect_later_start "Cellwarden is already running; it was not guarding and now guards again"
  shows button2 actualize || fail "Button2 does not say 'actualize' for the new monitor"
  within 8 shows current 11800 || fail "the new monitor does not read"
  set_battery Voltage=11000
  within 8 shows button2 'start monitoring' || fail "no alarm from the new monitor"
  within 10 warning_box || fail "no warning box from the new monitor"
  close_box

  echo "a start from the menu after the alarm guards again with the window's settings"
  set_battery Voltage=11900
  later_start
  expect_later_start "Cellwarden is already running; it was not guarding and now guards again"
  shows umindisp 11500 || fail "the window's threshold is not kept"
  within 8 shows current 11900 || fail "the new monitor does not read"
  later_start
  expect_later_start "Cellwarden is already running and guarding; its window was brought to the front"

  echo "a later start during another one's restart leaves the monitor to that restart"
  (cd "$workdir/run" && exec timeout 30 wine "$program" 11600 1 0 0 1 </dev/null \
    >"$workdir/restarting.out" 2>"$workdir/restarting.err") &
  local restarting=$!
  # The threshold box takes the settings before the restart's 2.5 s wait.
  within 10 umin_says 11600 || fail "the first of the two later starts does not reach the window"
  later_start 11700 1 0 0 1
  expect_later_start "Cellwarden is already running and restarting its monitor; its window was brought to the front"
  wait "$restarting" || fail "the first of the two later starts ended with $?"
  [[ $(tr -d '\r' <"$workdir/restarting.err") == "Cellwarden is already running; it now guards with the settings given" ]] ||
    fail "the first of the two later starts said: $(cat "$workdir/restarting.err")"
  shows umindisp 11600 || fail "the restart under way did not keep its threshold"
  close_program
}

# The Unix process of this prefix that runs the program: a 32-bit one in the process that was
# started, whose command line begins with the program's path; a 64-bit one in a process that
# Wine's start.exe makes, to which Wine gives the Windows command line.
program_process() {
  local name pid line
  name=$(basename "$program")
  for pid in $(pgrep -u "$(id -u)" -f "$name"); do
    line=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)
    [[ $line == "$program "* || $line == [A-Z]:\\*"\\$name "* ]] || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -Fqx "WINEPREFIX=$WINEPREFIX" || continue
    echo "$pid"
  done
}
two_windows() { [[ $(window_count) == 2 ]]; }

check_no_answer() {
  set_battery Voltage=12000
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  within 10 shows current 12000 || fail "the first reading is not shown"
  # Not local: the exit's trap lets it go on.
  stopped=$(program_process)
  [[ $stopped =~ ^[0-9]+$ ]] || fail "not one Unix process runs the first start: '$stopped'"

  echo "the first guard (process $stopped) stops answering; a later start guards as well"
  kill -STOP "$stopped"
  trap 'kill -CONT "$stopped" 2>/dev/null || true' EXIT
  (cd "$workdir/run" && exec wine "$program" 11500 1 0 0 1 </dev/null >"$workdir/later.out" \
    2>"$workdir/later.err") &
  local later_pid=$!
  within 30 later_said "Cellwarden is already running, but did not answer within 5 s; this start guards as well" ||
    fail "the later start said: $(cat "$workdir/later.err")"
  within 30 two_windows || fail "$(window_count) windows, not the later start's beside the first"
  # The inspector passes over the window that does not answer.
  within 10 shows umindisp 11500 || fail "the later start's window does not show its threshold"
  within 10 shows current 12000 || fail "the later start's monitor does not read"
  window=$(xdotool search --onlyvisible --pid "$later_pid" --name "^${caption//./\\.}\$" | head -n1)
  set_battery Voltage=11000
  within 8 shows button2 'start monitoring' || fail "no alarm from the later start's monitor"
  within 10 warning_box || fail "no warning box from the later start's monitor"
  import -window root "$workdir/beside-a-stopped-guard.png"
  close_box
  kill -0 "$stopped" || fail "the stopped guard ended"

  echo "with the first guard answering again, another start hands its command line to a guard"
  kill -CONT "$stopped"
  trap - EXIT
  later_start
  [[ $later_status == 0 ]] || fail "the third start ended with $later_status: $(cat "$workdir/later.err")"
  later_said "Cellwarden is already running and guarding; its window was brought to the front" ||
    later_said "Cellwarden is already running; it was not guarding and now guards again" ||
    fail "the third start said: $(cat "$workdir/later.err")"
  two_windows || fail "$(window_count) windows after the third start"
  local each
  for each in $(xdotool search --onlyvisible --name "^${caption//./\\.}\$"); do
    xdotool windowactivate --sync "$each" >/dev/null 2>&1 || true
    xdotool key alt+F4
  done
  within 10 program_ended || fail "the first guard goes on after its window was closed"
  within 10 bash -c "! kill -0 $later_pid 2>/dev/null" || fail "the later guard goes on after its window was closed"
  window=
}

case $check in
  readings | late_battery | two_bays | battery_removed | label5 | log | alarm | refused_threshold | hibernation | \
    external_power | window | later_start | no_answer)
    "check_$check"
    ;;
  *) fail "no such check" ;;
esac
echo "PASS ($check)"
