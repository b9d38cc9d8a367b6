# Sourced by the desktop tests of the Linux program: a private X server, session bus and
# accessibility bus, icewm with or without its system tray, a fixture battery, and finders for
# the program's windows. The sourcing script sets PROGRAM first.
#
# Everything a helper starts runs in a process group of its own and goes at the end of the test.

RIG_HERE=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=../../tools/within.sh
. "$RIG_HERE/../../tools/within.sh"

CAPTION='Cellwarden v1.2'
T=$(mktemp -d)
GROUPS_STARTED=()
rig_cleanup() {
  for ((i = ${#GROUPS_STARTED[@]} - 1; i >= 0; i--)); do
    kill -- "-${GROUPS_STARTED[i]}" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$T"
}
trap rig_cleanup EXIT

start() {  # start <log name> <command...>: in its own group; its pid in $STARTED
  setsid "${@:2}" </dev/null >"$T/$1.log" 2>&1 &
  STARTED=$!
  GROUPS_STARTED+=("$STARTED")
}

fail() {
  echo "FAIL: $*"
  import -window root "$T/failure.png" 2>/dev/null && [ -n "${SHOTS:-}" ] &&
    cp "$T/failure.png" "$SHOTS/failure.png"
  for log in "$T"/*.log; do echo "--- $log"; tail -n 20 "$log"; done
  exit 1
}

found() { [ -n "$("$@")" ]; }
none() { [ -z "$("$@")" ]; }

wait_for() {  # wait_for <what> <command...>: up to 15 s
  local what=$1
  shift
  within 15 "$@" || fail "timed out waiting for $what"
}

rig_require() {
  local tool
  for tool in Xvfb icewm xdotool xwininfo xprop import convert compare dbus-daemon "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
}

# A private home, runtime folder, X server and session bus: nothing of the user's desktop is
# touched, and copies of the suite running at once do not meet.
rig_start_display() {
  export HOME=$T/home XDG_RUNTIME_DIR=$T/run
  mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
  exec 3>"$T/display"
  start xvfb Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp
  exec 3>&-
  wait_for "the X server" test -s "$T/display"
  DISPLAY=":$(head -n 1 "$T/display")"
  export DISPLAY
  start bus dbus-daemon --session --nofork --address="unix:path=$T/bus" --print-address=1
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$T/bus"
  wait_for "the session bus" test -S "$T/bus"
  ATSPI=no
  local launcher=/usr/libexec/at-spi-bus-launcher
  if [ -x "$launcher" ] && /usr/bin/python3 -c 'import dbus' 2>/dev/null; then
    start atspi "$launcher" --launch-immediately
    ATSPI=yes
  fi
}

tree() { /usr/bin/python3 "$RIG_HERE/../../tools/atspi_tree.py"; }
in_tree() { tree | grep -Fqx -- "$1"; }

# icewm's notification area; its TrayPane is the task bar's list of windows, there either way.
tray_host() { xdotool search --name '^SystemTray$'; }
# rig_start_icewm with-tray|without-tray: (re)starts the window manager, with or without the
# system tray that hosts the program's icon.
rig_start_icewm() {
  [ -n "${ICEWM:-}" ] && { kill -- "-$ICEWM"; wait "$ICEWM" 2>/dev/null; }
  mkdir -p "$HOME/.icewm"
  if [ "$1" = without-tray ]; then
    echo TaskBarEnableSystemTray=0 >"$HOME/.icewm/preferences"
  else
    rm -f "$HOME/.icewm/preferences"
  fi
  start icewm icewm
  ICEWM=$STARTED
  wait_for "icewm" found xprop -root _NET_SUPPORTING_WM_CHECK
  if [ "$1" = with-tray ]; then
    wait_for "the tray of icewm" found tray_host
  else
    # Its task bar comes up with or without the tray; only then is the tray's absence telling.
    wait_for "the task bar of icewm" found xdotool search --name '^TrayPane$'
    sleep 0.5
    found tray_host && fail "icewm started a system tray all the same"
  fi
}

# A battery of 12000 mV with the widest capacity text a laptop gives: "99999 mWh - 99.99%".
rig_make_battery() {
  BATTERY=$T/power_supply/BAT0
  mkdir -p "$BATTERY"
  echo Battery >"$BATTERY/type"
  echo 1 >"$BATTERY/present"
  echo 12000000 >"$BATTERY/voltage_now"
  echo 99999000 >"$BATTERY/energy_full"
  echo 100009000 >"$BATTERY/energy_full_design"
  mkdir -p "$T/work"
}

# start_program <log name> <argument...>: the program in $T/work, with the variables in
# PROGRAM_ENV besides; its pid in PROGRAM_PID.
PROGRAM_ENV=()
start_program() {
  cd "$T/work" || exit
  start "$1" env CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "${PROGRAM_ENV[@]}" "$PROGRAM" "${@:2}"
  PROGRAM_PID=$STARTED
  cd "$T" || exit
}

program_ended() {
  local state
  state=$(ps -o stat= -p "$PROGRAM_PID")
  [ -z "$state" ] || [[ $state == Z* ]]
}

close_program() {  # close_program <window>
  xdotool windowactivate --sync "$1" key alt+F4
  wait_for "the program to end" program_ended
  wait "$PROGRAM_PID"
  local status=$?
  [ "$status" = 0 ] || fail "the program ended with $status"
}

main_window() { xdotool search --onlyvisible --name "^$CAPTION\$"; }
any_main_window() { xdotool search --name "^$CAPTION\$"; }
geometry() { xwininfo -id "$1" | awk -F: "/$2/ {gsub(/ /, \"\", \$2); print \$2}"; }
in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$1")"; }
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }

# The docked icon: a small square window of the program (its tooltip is neither).
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --class cellwarden); do
    [ "$(xwininfo -id "$w" | awk '/Map State/ {print $3}')" = IsViewable ] || continue
    [ "$(geometry "$w" Width)" = "$(geometry "$w" Height)" ] &&
      [ "$(geometry "$w" Width)" -le 64 ] && echo "$w"
  done
}

move_to_icon() {
  local icon x y
  icon=$(tray_icon | head -n 1)
  x=$(($(geometry "$icon" 'Absolute upper-left X') + $(geometry "$icon" Width) / 2))
  y=$(($(geometry "$icon" 'Absolute upper-left Y') + $(geometry "$icon" Height) / 2))
  xdotool mousemove "$x" "$y"
}

# shoot_client <window> <file>: the window's client area as it is on the screen.
shoot_client() {
  local w=$1
  import -window root "$T/screen.png"
  convert "$T/screen.png" -crop "$(geometry "$w" Width)x$(geometry "$w" Height)+$(geometry "$w" \
    'Absolute upper-left X')+$(geometry "$w" 'Absolute upper-left Y')" +repage "$2"
}
