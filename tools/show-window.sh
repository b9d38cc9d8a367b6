#!/bin/bash
# SPDX-License-Identifier: MIT
# show-window.sh COMMAND [ARGUMENT...]: runs the command that starts the program (the program
# itself, or demo-battery.sh with it) where its window can be seen.
#
# With a display the window opens there and lasts until it is closed. Without one the window
# runs on a virtual X server of its own, and its texts, read over the accessibility bus, are
# printed here whenever they change; the run ends soon after the monitor has ended (the alarm),
# or with Ctrl-C.
#
# show-window.sh --log COMMAND...: the same with the box "log" checked and monitoring started
# again, so that the readings go to vvf.txt; on a display of the user's, the user is asked to.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
. "$here/within.sh"
on_virtual_display=false
if [[ ${1:-} == --print-window ]]; then
  on_virtual_display=true
  shift
fi
log=()
if [[ ${1:-} == --log ]]; then
  log=(--log)
  shift
fi
if $on_virtual_display; then
  :
elif [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  [[ ${#log[@]} -eq 0 ]] ||
    echo "To log the readings: check \"log\" in the window and press \"actualize\"." >&2
  exec "$@"
else
  echo "no display here; the window runs on a virtual one and its texts are printed" >&2
  exec "$here/with-xvfb.sh" --wm "$here/with-atspi.sh" "$0" --print-window "${log[@]}" "$@"
fi

"$@" &
program=$!
trap 'end_processes "$program"' EXIT

# A check box takes a real click: one toggled over the accessibility bus tells the program nothing.
turn_log_on() {
  local position=
  log_box_at() { position=$(/usr/bin/python3 "$here/atspi_tree.py" --where "check box|log"); }
  within 10 log_box_at || return 1
  # shellcheck disable=SC2086 # two numbers
  xdotool mousemove $position click 1 &&
    /usr/bin/python3 "$here/atspi_tree.py" --press "push button|actualize" >/dev/null &&
    echo "$(date +%T)  \"log\" checked and monitoring started again: the readings go to vvf.txt"
}
if [[ ${#log[@]} -gt 0 ]]; then
  turn_log_on || echo "could not check \"log\": no vvf.txt is written" >&2
fi

# One line for the window's readings, then one per open box.
window_lines() {
  /usr/bin/python3 "$here/atspi_tree.py" --window 2>/dev/null | awk -F'|' '
    $1 == "voltage" { voltage = $2 } $1 == "time left" { left = $2 }
    $1 == "capacity" { capacity = $2 } $1 == "button" { button = $2 }
    $1 == "box" { boxes = boxes "\nbox: " $2 }
    END {
      if (button == "") exit
      printf "voltage %s mV | time left %s | capacity %s | button \"%s\"%s\n", voltage, left,
        capacity, button, boxes
    }'
}

shown=
ended_at=
while kill -0 "$program" 2>/dev/null; do
  lines=$(window_lines || true)
  # Each line once, from the moment it first reads so.
  while IFS= read -r line; do
    [[ -n $line ]] && ! grep -Fqx -- "$line" <<<"$shown" && echo "$(date +%T)  $line"
  done <<<"$lines"
  [[ -n $lines ]] && shown=$lines
  # The monitor has ended once the button offers to start it again; its box follows a second later.
  if [[ -z $ended_at && $lines == *'button "start monitoring"'* ]]; then
    ended_at=$SECONDS
  fi
  if [[ -n $ended_at ]] && ((SECONDS - ended_at >= 3)); then
    echo "the monitor has ended with its alarm; the run is over" >&2
    break
  fi
  sleep 1
done
