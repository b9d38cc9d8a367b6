#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end on a real X server: the Linux program under icewm, which is both the window manager
# and the tray host. Usage: e2e_linux.sh <program> [<screenshot to keep>]
#
# The texts of the window and its boxes are read over the accessibility bus. Every step must
# succeed: a command that fails ends the test. Missing tools are named, and the test exits 77.
set -Eeuo pipefail

PROGRAM=$(realpath "$1")
KEEP_SHOT=${2:-}
FAILURE_SHOT=$KEEP_SHOT
# shellcheck source=x_rig_linux.sh
. "$(dirname "$(realpath "$0")")/x_rig_linux.sh"

# never_within <seconds> <what> <command...>: the command must not succeed in all that time. The
# time is one that the right thing takes several times over, so a wrong one would have shown.
never_within() {
  local seconds=$1 what=$2
  shift 2
  if within "$seconds" "$@"; then fail "$what"; fi
  echo "ok: $what: not in $seconds s"
}

expect_in_tree() { wait_for "'$1' in the accessibility tree" in_tree "$1"; }

rig_start_display
rig_start_icewm with-tray
# The Linux battery backend reads this folder; without it the labels stay as they are.
rig_make_battery 41340000 48000000
start_program program

wait_for "the window '$CAPTION'" found main_window
W=$(main_window | head -n 1)
expect_layout_size "$W"
LEFT=$(geometry "$W" 'Absolute upper-left X')
TOP=$(geometry "$W" 'Absolute upper-left Y')
# The frame's top left corner is the screen's: the client area sits inside the frame's edges.
read -r FRAME_LEFT _ FRAME_TOP _ < <(xprop -id "$W" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ "$LEFT,$TOP" = "$FRAME_LEFT,$FRAME_TOP" ] ||
  fail "the frame is not at 0, 0: client at $LEFT, $TOP inside edges of $FRAME_LEFT, $FRAME_TOP"
click_client() { xdotool mousemove $((LEFT + $1)) $((TOP + $2)) click 1; }

expect_in_tree "push button|actualize|enabled"
expect_in_tree "check box|Message|checked enabled"
expect_in_tree "check box|Sound|enabled"
expect_in_tree "label|9300|enabled"
expect_in_tree "radio button|restart indicator 1|checked"
# The fixture battery's reading: without it nothing below would test the guard.
expect_in_tree "label|12000|enabled"

client_is_white() {
  import -window root "$T/shot.png" &&
    WHITE=$(convert "$T/shot.png" -crop "318x113+$LEFT+$TOP" -format '%[fx:mean]' info:) &&
    awk "BEGIN { exit !($WHITE > 0.7) }"
}
WHITE=unknown
within 5 client_is_white || fail "the client area is not mostly white (mean $WHITE)"
if [ -n "$KEEP_SHOT" ]; then cp "$T/shot.png" "$KEEP_SHOT"; fi

# Minimising hides the window and its taskbar entry and docks the icon.
xdotool windowminimize "$W"
wait_for "the window to go" none main_window
wait_for "the tray icon" found tray_icon
wait_for "the taskbar to drop the window" eval '! in_client_list "$W"'
# A move that ends on the icon, for its tooltip.
point_at_icon() {
  move_to_icon
  sleep 0.2
  xdotool mousemove_relative 1 1
}
point_at_icon
expect_in_tree "tool tip|Cellwarden|enabled"

# The right button brings nothing: no window, no menu. The left click below brings the window
# within a second; three are waited for here.
xdotool click 3
windows_of_the_program() { xdotool search --onlyvisible --class cellwarden || true; }
more_than_icon_and_tooltip() { [ "$(windows_of_the_program | wc -l)" -gt 2 ]; }
never_within 3 "a right click brought the window back" found main_window
never_within 1 "a right click opened a window" more_than_icon_and_tooltip

# A tray host that starts anew gets the icon again.
rig_start_icewm with-tray
wait_for "the tray icon in the new tray" found tray_icon
point_at_icon

# A left click on the icon brings the window back and removes the icon.
xdotool click 1
wait_for "the window to come back" found main_window
wait_for "the tray icon to go" none tray_icon
in_client_list "$W" || fail "the taskbar does not list the window again"

# A threshold that is no number is answered at once, and the running guard goes on.
click_client 40 24
xdotool key ctrl+a
xdotool type abc
click_client 47 60
wait_for "a box titled '$TITLE'" found box
expect_in_tree "label|this is no correct voltage!|enabled"
expect_in_tree "radio button|restart indicator 1|checked"
expect_in_tree "push button|actualize|enabled"
key_to "$(box | head -n 1)" Return
wait_for "the box to close" none box
# The guard that went on still raises its alarm at 9300 mV.
echo 9000000 >"$BATTERY/voltage_now"
expect_in_tree "label|9000|enabled"
expect_in_tree "label|connect immediately to AC-Power or battery will be damaged|enabled"
expect_in_tree "push button|start monitoring|enabled"
key_to "$(box | head -n 1)" Return
wait_for "the alarm's box to close" none box
echo 12000000 >"$BATTERY/voltage_now"

close_program "$W"

# The arguments are the program's alone: these are five of them, and Qt, had it seen them, would
# have shown the window on no display.
start_program program-offscreen -platform offscreen 1 1 0
wait_for "the window '$CAPTION' again" found main_window
expect_in_tree "label|9300|enabled"
expect_in_tree "check box|Message|"
expect_in_tree "check box|Sound|checked"
expect_in_tree "check box|Hibernate|checked"
expect_in_tree "check box|Force|enabled"
close_program "$(main_window | head -n 1)"

# A minimum above the battery's 12000 mV raises the alarm at the first reading: its box leaves the
# window usable.
start_program program-alarm 13000 1 0 0 0
wait_for "the window '$CAPTION' once more" found main_window
W=$(main_window | head -n 1)
expect_in_tree "label|12000|enabled"
expect_in_tree "label|connect immediately to AC-Power or battery will be damaged|enabled"
expect_in_tree "push button|start monitoring|enabled"
wait_for "the alarm's box" found box
click_client 265 104  # "Force"
expect_in_tree "check box|Force|checked enabled"
key_to "$(box | head -n 1)" Return
wait_for "the alarm's box to close" none box
close_program "$W"
echo "PASS"
