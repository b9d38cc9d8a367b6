#!/bin/bash
# SPDX-License-Identifier: MIT
# no_display_linux.sh PROGRAM: where no display can be had (none set, an X display without a
# server, one whose server refuses the program, a Wayland display without a compositor), the
# program says in one line of its own that it needs a graphical session and ends with status 1;
# nothing of Qt's start-up reaches standard error, and nothing aborts.
set -euo pipefail

TESTS=$(dirname "$(realpath "$0")")
. "$TESTS/../../tools/need.sh"
. "$TESTS/../../tools/within.sh"
need Xvfb xauth mcookie
program=$1
T=$(mktemp -d)
server=
cleanup() {
  [[ -z $server ]] || end_processes "$server"
  rm -rf "$T"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# expect_refusal CASE REASON ENV...: the program, started with only ENV of the display's
# variables, prints one line that begins with the program's words and holds REASON.
expect_refusal() {
  local case=$1 reason=$2
  shift 2
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR="$T/run" CELLWARDEN_POWER_SUPPLY="$T/power_supply" "$@" \
    timeout 20 "$program" 9300 1 0 0 0 </dev/null >"$T/out" 2>"$T/err" || status=$?
  local line="Cellwarden needs a graphical session to show its window: "
  if [[ $status != 1 ]]; then
    fail "$case: status $status, not 1; stderr: $(cat "$T/err")"
  elif [[ $(wc -l <"$T/err") != 1 || $(head -c ${#line} "$T/err") != "$line" ]]; then
    fail "$case: stderr is not the program's one line: $(cat "$T/err")"
  elif ! grep -qF -- "$reason" "$T/err"; then
    fail "$case: the line does not say '$reason': $(cat "$T/err")"
  elif [[ -s $T/out ]]; then
    fail "$case: something on stdout: $(cat "$T/out")"
  else
    echo "ok: $case: $(cat "$T/err")"
  fi
}

mkdir -m 700 "$T/run"
mkdir "$T/power_supply"

expect_refusal "no display set" "neither DISPLAY nor WAYLAND_DISPLAY is set"

# A display number no server has taken: neither its socket nor its lock is there.
free=99
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do free=$((free + 1)); done
expect_refusal "an X display without a server" "the X display :$free does not answer" \
  DISPLAY=":$free"

expect_refusal "a Wayland display without a compositor" \
  "the Wayland display wayland-cellwarden-none does not answer" \
  WAYLAND_DISPLAY=wayland-cellwarden-none

# A server that wants a cookie the program has not got refuses the connection itself.
xauth -q -f "$T/server.auth" add :0 . "$(mcookie)" 2>/dev/null
Xvfb -displayfd 3 -auth "$T/server.auth" -nolisten tcp 3>"$T/display" </dev/null \
  >"$T/xvfb.log" 2>&1 &
server=$!
within 10 grep -q $'\n' "$T/display" || { cat "$T/xvfb.log"; fail "Xvfb did not start"; exit 1; }
expect_refusal "an X server that refuses the program" \
  "the X display :$(head -n 1 "$T/display") refused the connection: " \
  DISPLAY=":$(head -n 1 "$T/display")" XAUTHORITY=/dev/null

if [[ $failures -eq 0 ]]; then echo passed; else echo "$failures failed"; exit 1; fi
