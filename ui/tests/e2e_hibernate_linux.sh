#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: the Linux program on a battery already below its threshold asks logind to
# hibernate, forced or not as its fifth argument says. Run through tools/with-mock-logind.sh,
# whose private system bus stands in for the machine's.
# Usage: e2e_hibernate_linux.sh <program>
set -euo pipefail

PROGRAM=$(realpath "$1")
TOOLS=$(dirname "$(realpath "$0")")/../../tools
. "$TOOLS/need.sh"
. "$TOOLS/within.sh"
[[ ${CELLWARDEN_LOGIND_RIG:-} == dbusmock ]] || skip "no mock logind (tools/with-mock-logind.sh)"

T=$(mktemp -d)
pid=
end_program() {
  end_processes "$pid"
  pid=
}
cleanup() {
  end_program
  rm -rf "$T"
}
trap cleanup EXIT
# A runtime folder of its own: the program keeps one guard per session there, and other tests, or
# the user's own guard, run at the same time.
export XDG_RUNTIME_DIR=$T/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

# shellcheck source=../../tools/logind_mock_calls.sh
. "$TOOLS/logind_mock_calls.sh"

# The template knows Hibernate only; the program asks with flags.
mock AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' '' >/dev/null ||
  { echo "FAIL: cannot add HibernateWithFlags to the mock"; exit 1; }

battery=$T/power_supply/BAT0
mkdir -p "$battery"
printf 'Battery\n' >"$battery/type"
printf '1\n' >"$battery/present"
printf '9000000\n' >"$battery/voltage_now"
printf '41340000\n' >"$battery/energy_full"
printf '48000000\n' >"$battery/energy_full_design"

requested_with() {  # requested_with <flags>
  local calls
  calls=$(mock GetCalls) && grep -q "'HibernateWithFlags', \[<uint64 $1>\]" <<<"$calls"
}

# run_case <force argument> <flags logind must see>
run_case() {
  mock ClearCalls >/dev/null
  (cd "$T" && exec env CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_QPA_PLATFORM=offscreen \
    "$PROGRAM" 9300 0 0 1 "$1") >"$T/program.log" 2>&1 &
  pid=$!
  if ! within 15 requested_with "$2"; then
    echo "FAIL: no hibernation request with flags $2 (force $1); the mock saw:"
    mock GetCalls || true
    cat "$T/program.log"
    exit 1
  fi
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended after the alarm"; exit 1; }
  end_program
  echo "ok: force $1 asks logind to hibernate with flags $2"
}

# Forced hibernation ignores inhibitors; otherwise logind is asked to respect them.
run_case 1 0
run_case 0 1
