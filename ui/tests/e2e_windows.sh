#!/bin/bash
# SPDX-License-Identifier: MIT
# e2e_windows.sh PROGRAM.exe INSPECTOR.exe START_MINIMISED.exe WORKDIR: drives the Windows
# program under Wine on the X desktop that tools/with-xvfb.sh --wm provides (DISPLAY set, icewm
# as window manager and tray host). Checks the window's layout, the tab key, minimising to the
# tray, the click on the icon that brings the window back, the box for a threshold that is no
# number, closing, the command line, and the start-up show commands: maximised, and minimised
# straight to the tray.
set -euo pipefail

program=$(realpath "$1")
inspector=$(realpath "$2")
start_minimised=$(realpath "$3")
workdir=$(realpath -m "$4")
caption='Cellwarden v1.2'
mkdir -p "$workdir"
# shellcheck source=wine_window_rig_windows.sh
. "$(dirname "$(realpath "$0")")/wine_window_rig_windows.sh"
export WINEPREFIX=$workdir/wineprefix
trap 'wineserver -k 2>/dev/null || true' EXIT

# rectangle_of TEXT: the client rectangle of the control showing TEXT, as "L T R B".
rectangle_of() { awk -F'|' -v text="$1" '$4 == text {gsub(",", " ", $2); print $2; exit}' \
  <<<"$layout"; }

# start_program [ARGS...]: starts the program and waits for its window, in $window.
start_program() { start_in "$workdir" "$program" "$@"; }

close_program() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key alt+F4
  within 10 window_hidden || fail "the window stays after it was closed"
}

check_layout() {
  echo "layout"
  layout=$(inspect_window) || fail "the inspector does not read the window"
  echo "$layout"
  grep -qx 'client 318x113' <<<"$layout" || fail "client area is not 318 x 113"
  local tab_order
  tab_order=$(awk -F'|' '$3 ~ /tab/ {printf "%s;", $4}' <<<"$layout")
  [[ $tab_order == '9300;actualize;Sound;Hibernate;Force;Message;;;log;' ]] ||
    fail "tab order: $tab_order"
  awk -F'|' '$1 == "Static" && $4 ~ /^[0-9]+$/ {split($2, r, ","); if (r[3] != 269) exit 1}' \
    <<<"$layout" || fail "a voltage label's right edge is not at 269"
  # Labels take the width of their text, so a label that overlaps another control is a caption
  # that runs into its neighbour. (The boxes' own places touch by a pixel.)
  local overlaps
  overlaps=$(awk -F'|' 'NR > 1 {split($2, r, ","); n++; l[n] = r[1]; t[n] = r[2]; rr[n] = r[3];
                                b[n] = r[4]; s[n] = $4; label[n] = ($1 == "Static")}
    END {for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
           if ((label[i] || label[j]) && l[i] < rr[j] && l[j] < rr[i] && t[i] < b[j] && t[j] < b[i])
             print s[i] " / " s[j]}' <<<"$layout")
  [[ -z $overlaps ]] || fail "overlapping controls: $overlaps"
}

has_keyboard() { inspect_window | grep -q "|tab focus |$1\$"; }

# press KEY FROM TO: presses KEY until the keyboard moves from the control showing FROM to the
# one showing TO. The X server may pass a key on before the window manager has given the window
# the keyboard, so a key that moved nothing is pressed again; one that moved it elsewhere fails.
press() {
  for _ in 1 2 3 4 5; do
    xdotool key "$1"
    within 1 has_keyboard "$3" && return 0
    has_keyboard "$2" || return 1
  done
  return 1
}

check_keyboard() {
  echo "the keyboard"
  within 5 has_keyboard 9300 || fail "the threshold box does not have the keyboard at start"
  # The X keyboard focus straight to the window: the window manager may refuse to move it.
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  click_at "$window" $(rectangle_of minimum)
  within 5 has_keyboard 9300 || fail "a click on the window does not give the threshold box the keyboard"
  press Tab 9300 actualize || fail "Tab does not go from the threshold box to the button"
  press Tab actualize Sound || fail "Tab does not go from the button to 'Sound'"
  press shift+Tab Sound actualize || fail "shift+Tab does not go back to the button"
}

check_screenshot() {
  echo "screenshot"
  import -window root "$workdir/window.png"
  local x y client background darkest
  read -r x y <<<"$(absolute_origin "$window")"
  client="-crop 318x113+$x+$y +repage"
  background=$(convert "$workdir/window.png" $client -format '%[fx:mean]' info:)
  darkest=$(convert "$workdir/window.png" $client -format '%[fx:minima]' info:)
  awk -v m="$background" -v d="$darkest" 'BEGIN {exit !(m > 0.8 && d < 0.3)}' ||
    fail "the client area is not light with dark text (mean $background, darkest $darkest)"
}

# The spread of the docked icon's pixels: an empty square has none.
icon_spread() {
  local ix iy
  import -window root "$workdir/tray.png"
  read -r ix iy <<<"$(absolute_origin "$(tray_icon)")"
  convert "$workdir/tray.png" -crop "24x24+$ix+$iy" +repage -format '%[fx:standard_deviation]' info:
}
icon_painted() { awk -v s="$(icon_spread)" 'BEGIN {exit !(s > 0.1)}'; }

check_tray_round_trip() {
  echo "minimise to the tray"
  xdotool windowminimize "$window"
  within 10 window_hidden || fail "the window stays visible after minimising"
  within 10 icon_docked || fail "no icon docked in the tray"
  within 5 icon_painted || fail "the tray icon shows no picture (spread $(icon_spread))"

  echo "left click on the icon"
  click_tray_icon
  within 10 window_shown || fail "the window does not come back after a click on the icon"
  within 10 icon_gone || fail "the icon stays after the window came back"
  window=$(main_window)
}

umin_says_abc() { inspect_window | grep -q '^Edit|.*|abc$'; }
type_threshold() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  click_at "$window" $(rectangle_of 9300)
  xdotool key --delay 20 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 50 abc
  within 2 umin_says_abc
}
box_says_no_voltage() { inspect Cellwarden | grep -q '|this is no correct voltage!$'; }

check_wrong_threshold() {
  echo "a threshold that is no number"
  # The window has just come back: a first click may reach it before it takes the keyboard, so
  # the typing is checked and done again.
  within 20 type_threshold ||
    fail "typing did not reach the threshold box: $(inspect_window | grep '^Edit')"
  click_at "$window" $(rectangle_of actualize)
  within 15 box_says_no_voltage || fail "no box saying 'this is no correct voltage!'"
  import -window root "$workdir/message.png"

  echo "closing the box, then the window, ends the program"
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Cellwarden$' | head -n1)" \
    >/dev/null 2>&1 || true
  xdotool key Return
  within 10 no_box || fail "the box stays after Return"
  close_program
  within 10 program_ended || fail "the program goes on after its window was closed"
}

check_command_line() {
  echo "threshold and options from the command line"
  start_program 0 0 " 1" 1 0x1
  local shown expected
  shown=$(inspect_window) || fail "the inspector does not read the window"
  for expected in 'Edit|.*|0' 'Button|.*|tab disabled |Message' \
                  'Button|.*|tab disabled checked |Sound' 'Button|.*|tab disabled checked |Hibernate' \
                  'Button|.*|tab checked |Force'; do
    grep -qx "$expected" <<<"$shown" ||
      fail "after the arguments 0 0 ' 1' 1 0x1, no '$expected' in
$shown"
  done
  [[ $(grep -cx 'Static|.*||0' <<<"$shown") == 2 ]] ||
    fail "'current' and 'Umindisp' do not both show 0"
  close_program
  within 10 program_ended || fail "the program goes on after its window was closed"
}

check_maximised_start() {
  echo "started maximised, the window is maximised"
  wine start /max /unix "$program" </dev/null >>"$workdir/program.log" 2>&1 ||
    fail "could not start maximised"
  within 20 window_shown || fail "no window after a start maximised"
  window=$(main_window)
  within 10 maximised || fail "the window is not maximised: $(xprop -id "$window" _NET_WM_STATE)"
  close_program
}

check_minimised_start() {
  echo "started minimised, it goes straight to the tray"
  wine "$start_minimised" "$(winepath -w "$program")" </dev/null >>"$workdir/program.log" \
    2>&1 ||
    fail "could not start the program minimised"
  within 20 icon_docked || fail "no icon docked after a start minimised"
  window_hidden || fail "the window shows after a start minimised"
  click_tray_icon
  within 10 window_shown || fail "the window does not come out of the tray"
}

# second_start: another start of the program in the session; its status in second_status.
second_start() {
  second_status=0
  timeout 30 wine "$program" </dev/null >"$workdir/second.out" 2>"$workdir/second.err" ||
    second_status=$?
}

check_second_start() {
  echo "a second start brings the window back from the tray and ends"
  xdotool windowminimize "$window"
  within 10 window_hidden || fail "the window stays visible after minimising"
  within 10 icon_docked || fail "no icon docked in the tray"
  second_start
  [[ $second_status == 0 ]] || fail "the second start ended with $second_status"
  grep -q "^Cellwarden is already running and guarding; its window was brought to the front"$'\r'"\?\$" \
    "$workdir/second.err" || fail "the second start said: $(cat "$workdir/second.err")"
  within 10 window_shown || fail "the window does not come back for the second start"
  within 10 icon_gone || fail "the icon stays after the second start"
  [[ $(window_count) == 1 ]] || fail "$(window_count) windows after the second start"
  window=$(main_window)
}

check_start_after_crash() {
  echo "a guard that crashed does not keep the next start from guarding"
  start_program
  kill -KILL "$program_pid"
  within 10 window_hidden || fail "the window stays after its program was killed"
  start_program
  second_start
  [[ $second_status == 0 ]] || fail "a start beside the new guard ended with $second_status"
  close_program
}

cd "$workdir"
echo "starting the program; a new Wine prefix takes 10 to 15 s"
start_program
check_layout
check_keyboard
check_screenshot
check_tray_round_trip
check_second_start
check_wrong_threshold
check_command_line
check_maximised_start
check_minimised_start
window=$(main_window)
close_program
check_start_after_crash
echo "PASS"
