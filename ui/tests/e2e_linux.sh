#!/bin/bash
# End to end on a real X server: the Linux program under icewm, which is both the window manager
# and the tray host. Usage: e2e_linux.sh <program> [<screenshot to keep>]
#
# The texts of the window and its boxes are read over the accessibility bus. Every step must
# succeed: a command that fails ends the test. Missing tools are named, and the test exits 77.
set -Eeuo pipefail

PROGRAM=$(realpath "$1")
KEEP_SHOT=${2:-}
HERE=$(dirname "$(realpath "$0")")
CAPTION='Cellwarden v1.2'
TITLE=$(basename "$PROGRAM")  # the application title of a program file without "." or capitals

for tool in Xvfb icewm xdotool xwininfo xprop import convert dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || { echo "SKIP: $LAUNCHER (at-spi2-core) is missing"; exit 77; }
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus is missing"; exit 77; }

T=$(mktemp -d)
GROUPS_STARTED=()
cleanup() {
  # Every helper runs in a process group of its own, so it goes with whatever it started.
  for ((i = ${#GROUPS_STARTED[@]} - 1; i >= 0; i--)); do
    kill -- "-${GROUPS_STARTED[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$T"
}
trap cleanup EXIT

start() {  # start <log name> <command...>: in its own group; its pid in $STARTED
  setsid "${@:2}" </dev/null >"$T/$1.log" 2>&1 &
  STARTED=$!
  GROUPS_STARTED+=("$STARTED")
}

fail() {
  echo "FAIL: $*"
  import -window root "$T/failure.png" 2>/dev/null && cp "$T/failure.png" "${KEEP_SHOT:-/dev/null}"
  for log in "$T"/*.log; do echo "--- $log"; tail -n 20 "$log" || true; done
  exit 1
}

trap 'fail "line $LINENO: \"$BASH_COMMAND\" exited with $?"' ERR

# Whether a finder of windows finds any, or none.
found() { [ -n "$("$@")" ]; }
none() { [ -z "$("$@")" ]; }

# shellcheck source=../../tools/within.sh
. "$HERE/../../tools/within.sh"

wait_for() {  # wait_for <what> <command...>: up to 15 s
  local what=$1
  shift
  within 15 "$@" || fail "timed out waiting for $what"
}

# never_within <seconds> <what> <command...>: the command must not succeed in all that time. The
# time is one that the right thing takes several times over, so a wrong one would have shown.
never_within() {
  local seconds=$1 what=$2
  shift 2
  if within "$seconds" "$@"; then fail "$what"; fi
  echo "ok: $what: not in $seconds s"
}

# A private home, runtime folder and session bus: nothing of the user's desktop is touched.
export HOME=$T/home XDG_RUNTIME_DIR=$T/run
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"

# The X server takes the first free display number and tells it on a pipe.
exec 3>"$T/display"
start xvfb Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp
exec 3>&-
wait_for "the X server" test -s "$T/display"
DISPLAY=":$(head -n 1 "$T/display")"
export DISPLAY

start bus dbus-daemon --session --nofork --address="unix:path=$T/bus" --print-address=1
export DBUS_SESSION_BUS_ADDRESS="unix:path=$T/bus"
wait_for "the session bus" test -S "$T/bus"

start atspi "$LAUNCHER" --launch-immediately
tree() { /usr/bin/python3 "$HERE/../../tools/atspi_tree.py"; }
# Not through a pipe into grep -q: the reader's early exit would fail the pipe under pipefail.
in_tree() {
  local lines
  lines=$(tree) && grep -Fqx -- "$1" <<<"$lines"
}
expect_in_tree() { wait_for "'$1' in the accessibility tree" in_tree "$1"; }

start_icewm() {
  start icewm icewm
  ICEWM=$STARTED
  wait_for "the tray of icewm" found xdotool search --name '^TrayPane$'
}
start_icewm

# The Linux battery backend reads this folder; without it the labels stay as they are.
BATTERY=$T/power_supply/BAT0
mkdir -p "$BATTERY"
echo Battery >"$BATTERY/type"
echo 1 >"$BATTERY/present"
echo 12000000 >"$BATTERY/voltage_now"
echo 41340000 >"$BATTERY/energy_full"
echo 48000000 >"$BATTERY/energy_full_design"
mkdir "$T/work"
start_program() {  # start_program <argument...>
  cd "$T/work"
  start program env CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$PROGRAM" "$@"
  PROGRAM_PID=$STARTED
  cd "$T"
}

program_ended() {
  local state
  state=$(ps -o stat= -p "$PROGRAM_PID" || true)
  [ -z "$state" ] || [[ $state == Z* ]]
}

# Closing the window ends the program.
close_program() {
  xdotool windowactivate --sync "$1" key alt+F4
  wait_for "the program to end" program_ended
  local status=0
  wait "$PROGRAM_PID" || status=$?
  [ "$status" = 0 ] || fail "the program ended with $status"
}

start_program

main_window() { xdotool search --onlyvisible --name "^$CAPTION\$"; }
wait_for "the window '$CAPTION'" found main_window
W=$(main_window | head -n 1)
geometry() { xwininfo -id "$1" | awk -F: "/$2/ {gsub(/ /, \"\", \$2); print \$2}"; }
[ "$(geometry "$W" Width)x$(geometry "$W" Height)" = 318x113 ] ||
  fail "the client area is $(geometry "$W" Width)x$(geometry "$W" Height), not 318x113"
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
in_client_list() {
  local list
  list=$(xprop -root _NET_CLIENT_LIST) && grep -qi "$(printf '0x%x' "$W")" <<<"$list"
}
# The docked icon: a small square window of the program (its tooltip is neither).
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --class cellwarden); do
    [ "$w" != "$W" ] && [ "$(geometry "$w" Width)" = "$(geometry "$w" Height)" ] &&
      [ "$(geometry "$w" Width)" -le 64 ] && echo "$w"
  done
  return 0
}
xdotool windowminimize "$W"
wait_for "the window to go" none main_window
wait_for "the tray icon" found tray_icon
wait_for "the taskbar to drop the window" eval '! in_client_list'
point_at_icon() {
  local icon x y
  icon=$(tray_icon | head -n 1)
  x=$(($(geometry "$icon" 'Absolute upper-left X') + $(geometry "$icon" Width) / 2))
  y=$(($(geometry "$icon" 'Absolute upper-left Y') + $(geometry "$icon" Height) / 2))
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousemove $((x + 1)) $((y + 1))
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
kill -- "-$ICEWM"
wait "$ICEWM" 2>/dev/null || true
start_icewm
wait_for "the tray icon in the new tray" found tray_icon
point_at_icon

# A left click on the icon brings the window back and removes the icon.
xdotool click 1
wait_for "the window to come back" found main_window
wait_for "the tray icon to go" none tray_icon
in_client_list || fail "the taskbar does not list the window again"

# A threshold that is no number is answered once the restart's wait is over.
click_client 40 24
xdotool key ctrl+a
xdotool type abc
click_client 47 60
# A message box of the program (its tooltip window bears the same name).
box() {
  local w
  for w in $(xdotool search --onlyvisible --name "^$TITLE\$"); do
    [[ $(xprop -id "$w" _NET_WM_WINDOW_TYPE) == *_NET_WM_WINDOW_TYPE_DIALOG* ]] && echo "$w"
  done
  return 0
}
wait_for "a box titled '$TITLE'" found box
expect_in_tree "label|this is no correct voltage!|enabled"
expect_in_tree "radio button|restart indicator 2|checked"
xdotool windowactivate --sync "$(box | head -n 1)" key Return
wait_for "the box to close" none box

close_program "$W"

# The arguments are the program's alone: these are five of them, and Qt, had it seen them, would
# have shown the window on no display.
start_program -platform offscreen 1 1 0
wait_for "the window '$CAPTION' again" found main_window
expect_in_tree "label|9300|enabled"
expect_in_tree "check box|Message|"
expect_in_tree "check box|Sound|checked"
expect_in_tree "check box|Hibernate|checked"
expect_in_tree "check box|Force|enabled"
close_program "$(main_window | head -n 1)"

# A minimum above the battery's 12000 mV raises the alarm at the first reading: its box leaves the
# window usable.
start_program 13000 1 0 0 0
wait_for "the window '$CAPTION' once more" found main_window
W=$(main_window | head -n 1)
expect_in_tree "label|12000|enabled"
expect_in_tree "label|connect immediately to AC-Power or battery will be damaged|enabled"
expect_in_tree "push button|start monitoring|enabled"
wait_for "the alarm's box" found box
click_client 265 104  # "Force"
expect_in_tree "check box|Force|checked enabled"
xdotool windowactivate --sync "$(box | head -n 1)" key Return
wait_for "the alarm's box to close" none box
close_program "$W"
echo "PASS"
