#!/bin/bash
# SPDX-License-Identifier: MIT
# with-xvfb.sh [--wm] COMMAND [ARGS...]: runs COMMAND with DISPLAY set to a virtual X server of
# its own and exits with COMMAND's exit code. --wm also starts icewm, which is the window manager
# (without one, minimising does nothing) and the tray host. Both end with COMMAND.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/need.sh"
. "$here/within.sh"

wm=false
if [[ ${1:-} == --wm ]]; then
  wm=true
  shift
fi
if [[ $# -eq 0 ]]; then
  echo "usage: $0 [--wm] COMMAND [ARGS...]" >&2
  exit 2
fi
need Xvfb
if $wm; then need icewm xprop; fi

tmp=$(mktemp -d)
pids=()
cleanup() {
  end_processes "${pids[@]}"
  rm -rf "$tmp"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number once it accepts clients. Its
# output goes to a file, so that no server holds the pipe of a test runner.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" </dev/null \
  >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
if ! within 10 grep -q $'\n' "$tmp/display"; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$(tr -d '\n' <"$tmp/display")

if $wm; then
  HOME=$tmp icewm </dev/null >"$tmp/icewm.log" 2>&1 &
  pids+=($!)
  # A window manager announces itself on the root window.
  wm_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  if ! within 10 wm_is_up; then
    echo "with-xvfb: icewm did not start:" >&2
    cat "$tmp/icewm.log" >&2
    exit 1
  fi
fi

status=0
"$@" || status=$?
exit "$status"
