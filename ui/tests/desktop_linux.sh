#!/bin/bash
# SPDX-License-Identifier: MIT
# The Linux program on desktops as users have them: a window manager without a system tray, one
# whose tray comes later, a click on the icon, a second start, and a screen at twice the density. Keeps
# screenshots of the window at start-up and after an alarm, at 1x and 2x, when given a folder.
# Usage: desktop_linux.sh <program> [<folder for the screenshots>]
set -Eeuo pipefail

PROGRAM=$(realpath "$1")
SHOTS=${2:-}
FAILURE_SHOT=${SHOTS:+$SHOTS/failure.png}
# shellcheck source=x_rig_linux.sh
. "$(dirname "$(realpath "$0")")/x_rig_linux.sh"
if [ -n "$SHOTS" ]; then mkdir -p "$SHOTS"; fi
rig_start_display
rig_make_battery

# Without a tray host, minimising leaves the window minimised with its task bar entry, from
# which the user brings it back.
rig_start_icewm without-tray
start_program program
wait_for "the window" found main_window
W=$(main_window | head -n 1)
expect_layout_size "$W"
sleep 0.5
shoot_client "$W" "$T/1x.png"
if [ -n "$SHOTS" ]; then cp "$T/1x.png" "$SHOTS/start-up-1x.png"; fi
xdotool windowminimize "$W"
wait_for "the window to be minimised" iconic "$W"
sleep 1
in_client_list "$W" || fail "without a tray the window left the task bar"
if found tray_icon; then fail "an icon was docked without a tray"; fi
xdotool windowactivate "$W"
wait_for "the window to come back from the task bar" found main_window

# A tray that comes later takes the window from the next minimise on.
rig_start_icewm with-tray
xdotool windowminimize "$W"
wait_for "the window to go to the tray" none main_window
wait_for "the tray icon" found tray_icon
if in_client_list "$W"; then fail "the task bar still lists the window in the tray"; fi

# The window comes back when the button is released over the icon, not when it is pressed.
move_to_icon
sleep 0.3
xdotool mousedown 1
sleep 1
if found main_window; then fail "the window came back on pressing the button"; fi
xdotool mouseup 1
wait_for "the window to come back on release" found main_window
wait_for "the icon to go" none tray_icon

# One guard per session: a second start brings the running window back from the tray, which
# guards on as it was; the second start says so and ends, with no monitor, window or icon of its
# own.
second_start() {  # second_start <log name>: its exit status in SECOND_STATUS
  SECOND_STATUS=0
  (cd "$T/work" && exec env CELLWARDEN_POWER_SUPPLY="$T/power_supply" timeout 20 "$PROGRAM") \
    >"$T/$1.out" 2>"$T/$1.err" || SECOND_STATUS=$?
}
xdotool windowminimize "$W"
wait_for "the window to go to the tray again" none main_window
second_start second
[ "$SECOND_STATUS" = 0 ] || fail "the second start ended with $SECOND_STATUS: $(cat "$T/second.err")"
grep -Fqx "Cellwarden is already running and guarding; its window was brought to the front" \
  "$T/second.err" ||
  fail "the second start said: $(cat "$T/second.err")"
wait_for "the window to come back for the second start" found main_window
wait_for "the icon to go after the second start" none tray_icon
[ "$(any_main_window | wc -l)" = 1 ] || fail "two windows after the second start"
xdotool windowminimize "$W"
wait_for "one tray icon" found tray_icon
[ "$(tray_icon | wc -l)" = 1 ] || fail "$(tray_icon | wc -l) tray icons after the second start"

# A guard that crashed leaves its lock and socket behind; the next start takes them over.
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
compgen -G "$XDG_RUNTIME_DIR/cellwarden-*.lock" >/dev/null || fail "no lock in the runtime folder"
start_program program-after-crash
wait_for "a window after the crash" found main_window
W=$(main_window | head -n 1)
second_start after-crash
[ "$SECOND_STATUS" = 0 ] || fail "the start after the new guard ended with $SECOND_STATUS"
close_program "$W"

# At twice the density the window keeps its layout, twice as large.
PROGRAM_ENV=(QT_SCALE_FACTOR=2)
start_program program-2x
wait_for "the window at 2x" found main_window
W=$(main_window | head -n 1)
[ "$(geometry "$W" Width)x$(geometry "$W" Height)" = 636x226 ] ||
  fail "the client area at 2x is $(geometry "$W" Width)x$(geometry "$W" Height), not 636x226"
sleep 0.5
shoot_client "$W" "$T/2x.png"
if [ -n "$SHOTS" ]; then cp "$T/2x.png" "$SHOTS/start-up-2x.png"; fi
# Glyphs hinted at twice the size differ from the 1x ones at their edges, the more so the larger
# the text; a slight blur of both leaves that out and keeps what the layout puts where (the
# whole window two pixels off measures 0.1, the same faces' 2x and 1x 0.02 to 0.045).
convert "$T/2x.png" -resize 50% -blur 0x1 "$T/2x-halved.png"
convert "$T/1x.png" -blur 0x1 "$T/1x-blurred.png"
# compare's exit status says whether the pictures differ at all; the measure is what counts.
DIFFERENCE=$({ compare -metric RMSE "$T/1x-blurred.png" "$T/2x-halved.png" null: 2>&1 || true; } |
  sed 's/.*(\(.*\))/\1/')
echo "2x halved against 1x, both blurred: RMSE $DIFFERENCE"
awk "BEGIN { exit !($DIFFERENCE < 0.06) }" || fail "the 2x window does not look like the 1x one"
close_program "$W"

# The window after an alarm (a minimum above the battery's 12000 mV, no box over it), at both
# densities, for the texts that only an alarm brings.
alarm_shot() {  # alarm_shot <name>
  start_program "program-$1" 13000 0 0 0 0
  wait_for "the window for the alarm at $1" found main_window
  W=$(main_window | head -n 1)
  wait_for "the alarm at $1" in_tree "push button|start monitoring|enabled"
  sleep 0.3
  if [ -n "$SHOTS" ]; then shoot_client "$W" "$SHOTS/alarm-$1.png"; fi
  close_program "$W"
}
PROGRAM_ENV=()
alarm_shot 1x
PROGRAM_ENV=(QT_SCALE_FACTOR=2)
alarm_shot 2x
echo PASS
