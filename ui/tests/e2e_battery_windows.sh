#!/bin/bash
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

# Start-up reads the battery; a new voltage shows within one period; a discharge gives an
# estimate; the battery leaves and comes back while the monitor goes on guarding, to the alarm.
check_readings() {
  set_battery Voltage=12345
  start_in "$workdir/run" "$program" 9300 0 0 0 0
  within 10 shows current 12345 || fail "the first reading is not shown"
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

case $check in
  readings | late_battery | label5 | log | alarm | refused_threshold | hibernation | external_power | window)
    "check_$check"
    ;;
  *) fail "no such check" ;;
esac
echo "PASS ($check)"
