# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the rigs and test scripts: wait for a condition instead of sleeping a fixed time, and
# end what they started.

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

# end_processes <pid>...: each process is asked to end and waited for, so that nothing it holds (a
# display, a bus name, a file) outlives the caller. An empty or ended pid is passed over; the
# processes must be the caller's children.
end_processes() {
  local pid
  for pid in "$@"; do
    [[ -n $pid ]] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# end_groups <pgid>...: the same for process groups whose leaders the caller started (with
# setsid), so that what a leader started goes too.
end_groups() {
  local group
  for group in "$@"; do
    [[ -n $group ]] || continue
    kill -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
  done
}
