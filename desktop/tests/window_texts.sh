#!/bin/bash
# SPDX-License-Identifier: MIT
# window_texts.sh COMMAND [ARGUMENT...]: starts COMMAND, which starts the program (itself, or
# through a launcher that returns at once), waits until its window shows a voltage reading, and
# prints what the window shows over the accessibility bus (atspi_tree.py: role|name|states), then
# "program|<its file>" and "arguments|<each argument>". Ends the program then.
#
# Runs on a display with an accessibility bus: tools/with-xvfb.sh --wm tools/with-atspi.sh ...
set -euo pipefail

tools=$(cd "$(dirname "$0")/../../tools" && pwd)
# shellcheck source=../../tools/within.sh
. "$tools/within.sh"

setsid "$@" </dev/null >/dev/null 2>&1 &
command_group=$!
program=
finish() {
  if [[ -n $program ]]; then kill "$program" 2>/dev/null || true; fi
  kill -- "-$command_group" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap finish EXIT

window_pid() {
  xdotool search --onlyvisible --name '^Cellwarden v1\.2$' getwindowpid 2>/dev/null | head -n 1
}
has_window() { [[ -n $(window_pid) ]]; }
shows_a_reading() {
  local lines
  lines=$(/usr/bin/python3 "$tools/atspi_tree.py" --window 2>/dev/null) &&
    grep -Eq '^voltage\|[0-9]+$' <<<"$lines"
}
if ! within 30 has_window || ! within 30 shows_a_reading; then
  echo "window_texts.sh: no window with a reading within 30 s" >&2
  exit 1
fi
program=$(window_pid)
/usr/bin/python3 "$tools/atspi_tree.py"
/usr/bin/python3 "$tools/atspi_tree.py" --window
echo "program|$(readlink "/proc/$program/exe")"
tr '\0' '\n' <"/proc/$program/cmdline" | tail -n +2 | sed 's/^/arguments|/'
