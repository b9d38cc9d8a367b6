#!/bin/bash
# SPDX-License-Identifier: MIT
# The program in weston's Wayland session (tools/with-weston.sh, headless, with XWayland): left
# to choose, it takes XWayland, with its size, its texts and the alarm's box; a user who chose
# Wayland (QT_QPA_PLATFORM=wayland) gets the window there with the same texts. Keeps a
# screenshot of the screen with each window in <folder> (weston-wayland.png, weston-xwayland.png).
#
# Weston's headless session has no seat, so no window has the focus, and its X window manager
# cannot minimise: the tray and the later start's focus are tested in KDE's session
# (status_notifier_linux.sh).
# Usage: weston_session_linux.sh <program> [<folder for the screenshots>]
set -Eeuo pipefail

PROGRAM=$(realpath "$1")
SHOTS=${2:-}
FAILURE_SHOT=${SHOTS:+$SHOTS/weston-failure.png}
# shellcheck source=x_rig_linux.sh
. "$(dirname "$(realpath "$0")")/x_rig_linux.sh"
need weston-screenshooter '/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so'
rig_start_display
rig_make_battery
unset QT_QPA_PLATFORM
[[ -n ${WAYLAND_DISPLAY:-} ]] || fail "no Wayland session"
expect_in_tree() { wait_for "'$1' in the accessibility tree" in_tree "$1"; }

# screenshot <file>: the whole screen, as weston draws it.
screenshot() {
  rm -f "$WESTON_SCREENSHOTS"/*.png
  (cd "$WESTON_SCREENSHOTS" && timeout 10 weston-screenshooter) || fail "no screenshot"
  mv "$WESTON_SCREENSHOTS"/*.png "$1"
}

# First the window a user who chose Wayland gets: weston leaves the pictures of X windows that
# have gone on its screen.
PROGRAM_ENV=(QT_QPA_PLATFORM=wayland)
start_program program-on-wayland 9300 1 0 0 0
expect_in_tree "label|12000|enabled"
expect_in_tree "label|99999 mWh - 99.99%|enabled"
if found any_main_window; then fail "QT_QPA_PLATFORM=wayland gave a window on XWayland"; fi
sleep 0.5
screenshot "$T/wayland.png"
if [ -n "$SHOTS" ]; then cp "$T/wayland.png" "$SHOTS/weston-wayland.png"; fi
end_groups "$PROGRAM_PID"
PROGRAM_ENV=()

start_program program 9300 1 0 0 0
wait_for "the window on XWayland" found main_window
W=$(main_window | head -n 1)
expect_layout_size "$W"
expect_in_tree "label|9300|enabled"
expect_in_tree "label|12000|enabled"
expect_in_tree "label|99999 mWh - 99.99%|enabled"
sleep 0.5
screenshot "$T/xwayland.png"
# The window is drawn where XWayland has it: mostly white.
WHITE=$(convert "$T/xwayland.png" -crop "318x113+$(geometry "$W" 'Absolute upper-left X')+$(
  geometry "$W" 'Absolute upper-left Y')" -format '%[fx:mean]' info:)
awk "BEGIN { exit !($WHITE > 0.7) }" || fail "the window's area on the screen has mean $WHITE"
if [ -n "$SHOTS" ]; then cp "$T/xwayland.png" "$SHOTS/weston-xwayland.png"; fi

echo 9000000 >"$BATTERY/voltage_now"
wait_for "the alarm's box" found box
expect_in_tree "label|connect immediately to AC-Power or battery will be damaged|enabled"
/usr/bin/python3 "$RIG_TOOLS/atspi_tree.py" --press "push button|OK" >/dev/null ||
  fail "cannot press the box's OK"
wait_for "the box to close" none box
# SIGTERM ends the program as closing its window does.
end_groups "$PROGRAM_PID"
wait_for "the window to go" none any_main_window

