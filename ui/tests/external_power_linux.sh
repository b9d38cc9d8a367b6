#!/bin/bash
# SPDX-License-Identifier: MIT
# The Linux program raises no alarm while the laptop is on its charger, and raises it once the
# charger is gone. Usage: external_power_linux.sh <program> [<type> <online>]
#
# The program runs under icewm on a virtual X server, with a mock logind on a private system bus;
# its texts are read over the accessibility bus. A worn battery reads below the threshold while a
# supply of <type> (Mains unless given) reads <online> (1 unless given; a USB-C charger with a
# programmable voltage reads 2): the voltage label follows the readings, the monitor goes on
# guarding and logind is not asked to hibernate. Then the supply goes offline: the alarm and its
# hibernation request come with the next reading.
set -Eeuo pipefail

TESTS=$(dirname "$(realpath "$0")")
RIG_WRAPPERS=("$TESTS/../../tools/with-mock-logind.sh")
# shellcheck source=fault_rig_linux.sh
. "$TESTS/fault_rig_linux.sh"
[[ ${CELLWARDEN_LOGIND_RIG:-} == dbusmock ]] || skip "no mock logind (tools/with-mock-logind.sh)"
PROGRAM=$(realpath "$1")
SUPPLY_TYPE=${2:-Mains}
ONLINE=${3:-1}
WORK=$T/work
LOG=$WORK/vvf.txt
CHARGER=$T/power_supply/AC

cleanup() {
  stop_program
  rm -rf "$T"
}
trap cleanup EXIT

# shellcheck source=../../tools/logind_mock_calls.sh
. "$TESTS/../../tools/logind_mock_calls.sh"
fail_details() { show_logind_calls; }
# Replaced in one rename, as the battery's attributes are.
set_charger() {
  printf '%s\n' "$2" >"$CHARGER/.$1"
  mv -f "$CHARGER/.$1" "$CHARGER/$1"
}

mkdir -p "$WORK" "$CHARGER"
make_battery 9000
# A worn battery that the charger no longer charges.
set_attribute status "Not charging"
set_charger type "$SUPPLY_TYPE"
set_charger online "$ONLINE"

# The template knows Hibernate only; the program asks with flags.
mock AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' '' >/dev/null ||
  fail "cannot add HibernateWithFlags to the mock"

step "on the charger ($SUPPLY_TYPE, online $ONLINE), below the threshold"
start_program 9300 0 0 1 0
wait_for "the first reading" shows "voltage|9000"
set_attribute voltage_now 8900000
wait_for "the next reading" shows "voltage|8900"
set_attribute voltage_now 9100000
wait_for "the reading after it" shows "voltage|9100"
alive || fail "the program has ended"
shows "button|actualize" || fail "the monitor stopped guarding on the charger"
if hibernation_requested; then fail "hibernation was requested while the laptop is on its charger"; fi

step "the charger goes"
set_charger online 0
wait_for "the hibernation request" hibernation_requested
shows "voltage|9100" || fail "the voltage label does not show the alarm's reading"
shows "button|start monitoring" || fail "the start button does not say 'start monitoring'"
echo "PASS"
