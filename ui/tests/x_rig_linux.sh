# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the desktop tests of the Linux program, under `set -Eeuo pipefail`: the test runs
# again on a virtual X server with a private session bus and accessibility bus
# (tools/with-xvfb.sh, tools/with-atspi.sh), with icewm with or without its system tray, a
# fixture battery, and finders for the program's windows. With CELLWARDEN_DESKTOP=kwin or
# weston it runs in that compositor's Wayland session instead (tools/with-kwin.sh,
# tools/with-weston.sh), where the finders see the windows on XWayland. The sourcing script sets PROGRAM first,
# and FAILURE_SHOT where a failure's screenshot is to be kept.
#
# Every step must succeed: a command that fails ends the test with its line. Everything a helper
# starts runs in a process group of its own and goes at the end of the test.

RIG_HERE=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
RIG_TOOLS=$RIG_HERE/../../tools
# shellcheck source=../../tools/need.sh
. "$RIG_TOOLS/need.sh"
# shellcheck source=../../tools/within.sh
. "$RIG_TOOLS/within.sh"
need xdotool xwininfo xprop import convert compare
if [[ ${CELLWARDEN_X_RIG:-} != running && ${CELLWARDEN_DESKTOP:-} == kwin ]]; then
  # KDE's Wayland session: the program's window on its XWayland, which kwin manages.
  CELLWARDEN_X_RIG=running exec "$RIG_TOOLS/with-atspi.sh" "$RIG_TOOLS/with-kwin.sh" "$0" "$@"
fi
if [[ ${CELLWARDEN_X_RIG:-} != running && ${CELLWARDEN_DESKTOP:-} == weston ]]; then
  # weston's headless Wayland session, with XWayland and weston's X window manager.
  CELLWARDEN_X_RIG=running exec "$RIG_TOOLS/with-weston.sh" "$RIG_TOOLS/with-atspi.sh" "$0" "$@"
fi
if [[ ${CELLWARDEN_X_RIG:-} != running ]]; then
  CELLWARDEN_X_RIG=running exec "$RIG_TOOLS/with-xvfb.sh" "$RIG_TOOLS/with-atspi.sh" "$0" "$@"
fi

CAPTION='Cellwarden v1.2'
TITLE=$(basename "$PROGRAM")  # the application title of a program file without "." or capitals
T=$(mktemp -d)
GROUPS_STARTED=()
rig_cleanup() {
  # The newest first: the program goes before the services it uses.
  local newest_first=()
  for ((i = ${#GROUPS_STARTED[@]} - 1; i >= 0; i--)); do newest_first+=("${GROUPS_STARTED[i]}"); done
  end_groups "${newest_first[@]}"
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
  if import -window root "$T/failure.png" 2>/dev/null && [[ -n ${FAILURE_SHOT:-} ]]; then
    cp "$T/failure.png" "$FAILURE_SHOT" || true
  fi
  for log in "$T"/*.log; do echo "--- $log"; tail -n 20 "$log" || true; done
  exit 1
}
trap 'fail "line $LINENO: \"$BASH_COMMAND\" exited with $?"' ERR

# Whether a finder of windows finds any, or none.
found() { [ -n "$("$@")" ]; }
none() { [ -z "$("$@")" ]; }

wait_for() {  # wait_for <what> <command...>: up to 15 s
  local what=$1
  shift
  within 15 "$@" || fail "timed out waiting for $what"
}

# A private home and runtime folder: nothing of the user's desktop is touched, and copies of the
# suite running at once do not meet.
rig_start_display() {
  export HOME=$T/home XDG_RUNTIME_DIR=$T/run
  mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
}

tree() { /usr/bin/python3 "$RIG_TOOLS/atspi_tree.py"; }
# Not through a pipe into grep -q: the reader's early exit would fail the pipe under pipefail.
in_tree() {
  local lines
  lines=$(tree) && grep -Fqx -- "$1" <<<"$lines"
}

# icewm's notification area; its TrayPane is the task bar's list of windows, there either way.
tray_host() { xdotool search --name '^SystemTray$' || true; }
# rig_start_icewm with-tray|without-tray: (re)starts the window manager, with or without the
# system tray that hosts the program's icon.
rig_start_icewm() {
  end_groups "${ICEWM:-}"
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
    if found tray_host; then fail "icewm started a system tray all the same"; fi
  fi
}

# rig_make_battery [<energy_full> <energy_full_design>]: a battery of 12000 mV, by default with
# the widest capacity text a laptop gives: "99999 mWh - 99.99%".
rig_make_battery() {
  BATTERY=$T/power_supply/BAT0
  mkdir -p "$BATTERY"
  echo Battery >"$BATTERY/type"
  echo 1 >"$BATTERY/present"
  echo 12000000 >"$BATTERY/voltage_now"
  echo "${1:-99999000}" >"$BATTERY/energy_full"
  echo "${2:-100009000}" >"$BATTERY/energy_full_design"
  mkdir -p "$T/work"
}

# start_program <log name> <argument...>: the program in $T/work, with the variables in
# PROGRAM_ENV besides; its pid in PROGRAM_PID.
PROGRAM_ENV=()
start_program() {
  cd "$T/work"
  start "$1" env CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "${PROGRAM_ENV[@]}" "$PROGRAM" "${@:2}"
  PROGRAM_PID=$STARTED
  cd "$T"
}

program_ended() {
  local state
  state=$(ps -o stat= -p "$PROGRAM_PID" || true)
  [ -z "$state" ] || [[ $state == Z* ]]
}

# expect_layout_size <window>: the client area is the layout's 318 x 113.
expect_layout_size() {
  local size
  size="$(geometry "$1" Width)x$(geometry "$1" Height)"
  [ "$size" = 318x113 ] || fail "the client area is $size, not 318x113"
}

# key_to <window> <key>: the window activated, then the key typed into it. --sync waits for the
# window manager without a bound, and a busy one can let the request pass: asked again then.
key_to() {
  local attempt
  for attempt in 1 2 3; do
    timeout 5 xdotool windowactivate --sync "$1" key "$2" && return 0
  done
  fail "window $1 was not activated to take $2"
}

# Closing the window ends the program.
close_program() {  # close_program <window>
  if [[ ${CELLWARDEN_DESKTOP:-} == kwin ]]; then
    # kwin takes its shortcuts from Wayland's input, which keys faked on XWayland never reach.
    kwin_script "for (const window of workspace.clientList())
                   if (window.caption == '$CAPTION') window.closeWindow();"
  else
    key_to "$1" alt+F4
  fi
  wait_for "the program to end" program_ended
  local status=0
  wait "$PROGRAM_PID" || status=$?
  [ "$status" = 0 ] || fail "the program ended with $status"
}

# A message box of the program (its tooltip window bears the same name).
box() {
  local w
  for w in $(xdotool search --onlyvisible --name "^$TITLE\$"); do
    [[ $(xprop -id "$w" _NET_WM_WINDOW_TYPE) == *_NET_WM_WINDOW_TYPE_DIALOG* ]] && echo "$w"
  done
  return 0
}
main_window() { xdotool search --onlyvisible --name "^$CAPTION\$" || true; }
any_main_window() { xdotool search --name "^$CAPTION\$" || true; }
geometry() { xwininfo -id "$1" | awk -F: "/$2/ {gsub(/ /, \"\", \$2); print \$2}"; }
in_client_list() {  # in_client_list <window>: the task bar lists it
  local list
  list=$(xprop -root _NET_CLIENT_LIST) && grep -qi "$(printf '0x%x' "$1")" <<<"$list"
}
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }

# The docked icon: a small square window of the program (its tooltip is neither).
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --class cellwarden || true); do
    [ "$(xwininfo -id "$w" | awk '/Map State/ {print $3}')" = IsViewable ] || continue
    [ "$(geometry "$w" Width)" = "$(geometry "$w" Height)" ] &&
      [ "$(geometry "$w" Width)" -le 64 ] && echo "$w"
  done
  return 0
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
  if [[ ${CELLWARDEN_DESKTOP:-} == kwin ]]; then
    # XWayland has no root window to read: the window itself.
    import -window "$w" "$2"
    return
  fi
  import -window root "$T/screen.png"
  convert "$T/screen.png" -crop "$(geometry "$w" Width)x$(geometry "$w" Height)+$(geometry "$w" \
    'Absolute upper-left X')+$(geometry "$w" 'Absolute upper-left Y')" +repage "$2"
}

# The tray of KDE Plasma and of GNOME's AppIndicator extension: a StatusNotifierWatcher on the
# session bus, which Qt's tray icon then takes in place of an XEmbed tray.
rig_start_status_notifier_watcher() {
  need gdbus
  start watcher /usr/bin/python3 "$RIG_TOOLS/sni_watcher.py" serve
  watcher_up() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
      -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher | grep -q true
  }
  wait_for "the StatusNotifierWatcher" watcher_up
}
# The watcher's live items, one a line: service, path, title, tooltip (tab-separated).
sni_items() { /usr/bin/python3 "$RIG_TOOLS/sni_watcher.py" items; }

# The window that has the focus, as the window manager says.
active_window() {
  xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}
is_active() { [[ $(active_window) == "$(printf '0x%x' "$1")" ]]; }

# kwin_script <JavaScript>: runs it in kwin's scripting (KDE's desktop only).
kwin_script() {
  local file=$T/kwin-script-$RANDOM.js id
  printf '%s\n' "$1" >"$file"
  id=$(gdbus call --session -d org.kde.KWin -o /Scripting \
    -m org.kde.kwin.Scripting.loadScript "$file" "${file##*/}" | tr -dc 0-9)
  gdbus call --session -d org.kde.KWin -o "/$id" -m org.kde.kwin.Script.run \
    >/dev/null
}
