#!/bin/sh
# with-mock-logind.sh CMD [ARG...]: runs CMD with a private system bus on which python-dbusmock's
# logind template answers as org.freedesktop.login1. Without dbus-daemon or dbusmock it names
# what is missing and exits 77, the exit code of a skipped test.
set -u

python=/usr/bin/python3
if ! command -v dbus-daemon >/dev/null 2>&1 || ! command -v gdbus >/dev/null 2>&1 ||
  ! "$python" -c 'import dbusmock' 2>/dev/null; then
  echo "with-mock-logind.sh: dbus-daemon, gdbus (libglib2.0-bin) or python3-dbusmock is missing" >&2
  exit 77
fi

rig=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-logind.XXXXXX")
dbus-daemon --session --nofork --address="unix:path=$rig/system.sock" >/dev/null 2>&1 &
bus=$!
mock=

stop() {
  [ -n "$mock" ] && kill "$mock" 2>/dev/null && wait "$mock" 2>/dev/null
  kill "$bus" 2>/dev/null
  wait "$bus" 2>/dev/null
  rm -rf "$rig"
}
trap stop EXIT
trap 'exit 1' INT TERM

export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$rig/system.sock"
tries=0
until [ -S "$rig/system.sock" ]; do
  tries=$((tries + 1))
  [ "$tries" -gt 100 ] && { echo "with-mock-logind.sh: no bus" >&2; exit 1; }
  sleep 0.1
done

"$python" -m dbusmock --system -t logind >"$rig/mock.log" 2>&1 &
mock=$!
tries=0
until gdbus call --system -d org.freedesktop.DBus -o /org/freedesktop/DBus \
  -m org.freedesktop.DBus.NameHasOwner org.freedesktop.login1 2>/dev/null | grep -q true; do
  tries=$((tries + 1))
  if [ "$tries" -gt 150 ] || ! kill -0 "$mock" 2>/dev/null; then
    echo "with-mock-logind.sh: the mock did not start" >&2
    cat "$rig/mock.log" >&2
    exit 1
  fi
  sleep 0.1
done

export CELLWARDEN_LOGIND_RIG=dbusmock
"$@"
