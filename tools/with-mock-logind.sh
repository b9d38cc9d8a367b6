#!/bin/bash
# SPDX-License-Identifier: MIT
# with-mock-logind.sh CMD [ARG...]: runs CMD with a private system bus on which python-dbusmock's
# logind template answers as org.freedesktop.login1, and exits with CMD's exit code. Without
# dbus, gdbus or dbusmock it names what is missing and exits 77, the exit code of a skipped test.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/need.sh"
. "$here/within.sh"
need dbus-run-session gdbus python3:dbusmock

# dbus-run-session starts a bus for this script's second run and ends it with that run. That bus
# stands in for the system bus; the caller's session bus (an accessibility rig's) stays the
# session bus.
if [[ ${1:-} != --on-private-bus ]]; then
  exec dbus-run-session -- "$0" --on-private-bus "${DBUS_SESSION_BUS_ADDRESS:-}" "$@"
fi
export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
if [[ -n $2 ]]; then
  export DBUS_SESSION_BUS_ADDRESS=$2
else
  unset DBUS_SESSION_BUS_ADDRESS
fi
shift 2

rig=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-logind.XXXXXX")
/usr/bin/python3 -m dbusmock --system -t logind >"$rig/mock.log" 2>&1 &
mock=$!
stop() {
  end_processes "$mock"
  rm -rf "$rig"
}
trap stop EXIT
trap 'exit 1' INT TERM

logind_on_bus() {
  gdbus call --system -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner org.freedesktop.login1 | grep -q true
}
if ! up_within 15 "$mock" logind_on_bus; then
  echo "with-mock-logind.sh: the mock did not start" >&2
  cat "$rig/mock.log" >&2
  exit 1
fi

export CELLWARDEN_LOGIND_RIG=dbusmock
status=0
"$@" || status=$?
exit "$status"
