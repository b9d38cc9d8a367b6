#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a program against a battery that lives in a temporary directory and drains fast, so that
# the readings, the time-left estimate and the alarm can be seen on a machine without a battery.
#
#   tools/demo-battery.sh PROGRAM [ARGUMENT...]
#   tools/demo-battery.sh build/linux/cellwarden 11500
#
# The voltage starts at DEMO_START_MV (12600) and falls by DEMO_FALL_MV (40) every second, so a
# threshold of 11500 mV is crossed after about half a minute. The tree is removed on exit.
set -euo pipefail
# shellcheck source=within.sh
. "$(dirname "$(realpath "$0")")/within.sh"

if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM [ARGUMENT...]" >&2
  exit 2
fi

start_mv=${DEMO_START_MV:-12600}
fall_mv=${DEMO_FALL_MV:-40}

tree=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-demo.XXXXXX")
battery=$tree/BAT0
drainer=
program=

cleanup() {
  end_processes "$program" "$drainer"
  rm -rf "$tree"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Replaced in one rename, so the program never reads a half-written value.
set_attribute() {
  printf '%s\n' "$2" >"$battery/.$1"
  mv -f "$battery/.$1" "$battery/$1"
}

mkdir "$battery"
set_attribute type Battery
set_attribute present 1
set_attribute status Discharging
set_attribute technology Li-ion
set_attribute manufacturer Demo
set_attribute model_name "Demo battery"
set_attribute serial_number 0001
set_attribute voltage_min_design 10800000
set_attribute energy_full 41340000
set_attribute energy_full_design 48000000
set_attribute voltage_now $((start_mv * 1000))

(
  mv=$start_mv
  while sleep 1; do
    [ "$mv" -gt "$fall_mv" ] && mv=$((mv - fall_mv))
    set_attribute voltage_now $((mv * 1000))
  done
) &
drainer=$!

echo "demo battery: $battery, from $start_mv mV down by $fall_mv mV per second" >&2
# In the background so that a signal to this script alone (not only Ctrl-C, which reaches the
# whole group) still ends the program and removes the tree.
CELLWARDEN_POWER_SUPPLY=$tree "$@" &
program=$!
status=0
wait "$program" || status=$?
program=
exit $status
