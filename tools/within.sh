# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the rigs and test scripts: wait for a condition instead of sleeping a fixed time.

# within <seconds> <command...>: true as soon as the command succeeds, tried every 0.1 s until the
# seconds are over. The time is the clock's, not a count of tries, so a slow command (a Wine
# start, a read over the accessibility bus) does not stretch the wait. The command's output goes
# nowhere; what it sets in the shell stays.
within() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@" >/dev/null 2>&1; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.1
  done
}

# up_within <seconds> <pid> <command...>: as within, for a service that process pid starts: false
# at once when the process ends before the command succeeds.
up_within() {
  local seconds=$1 pid=$2
  shift 2
  within "$seconds" up_or_gone "$pid" "$@" && "$@" >/dev/null 2>&1
}
up_or_gone() {
  local pid=$1
  shift
  "$@" || ! kill -0 "$pid" 2>/dev/null
}
