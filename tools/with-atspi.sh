#!/bin/bash
# with-atspi.sh CMD [ARG...]: runs CMD with a private session bus that carries an accessibility
# bus, so that tools/atspi_tree.py can read the texts of the Qt programs CMD starts (they are told
# to publish them with QT_LINUX_ACCESSIBILITY_ALWAYS_ON). Exits with CMD's exit code, or with 77
# when dbus-daemon, at-spi2-core or python3-dbus is missing.
set -u

launcher=/usr/libexec/at-spi-bus-launcher
if ! command -v dbus-daemon >/dev/null || [[ ! -x $launcher ]] ||
  ! /usr/bin/python3 -c 'import dbus' 2>/dev/null; then
  echo "with-atspi.sh: dbus-daemon, at-spi2-core or python3-dbus is missing" >&2
  exit 77
fi

rig=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-atspi.XXXXXX")
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait "${pids[@]}" 2>/dev/null
  rm -rf "$rig"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Nothing of the user's own desktop session is reached or changed.
export XDG_RUNTIME_DIR=$rig/run DBUS_SESSION_BUS_ADDRESS=unix:path=$rig/bus
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" </dev/null >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -S $rig/bus ]] && break
  sleep 0.1
done
if [[ ! -S $rig/bus ]]; then
  echo "with-atspi.sh: the session bus did not start" >&2
  exit 1
fi
"$launcher" --launch-immediately </dev/null >"$rig/launcher.log" 2>&1 &
pids+=($!)
# Qt looks for the accessibility bus once, at start.
a11y_bus_is_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
  a11y_bus_is_up && break
  sleep 0.1
done
if ! a11y_bus_is_up; then
  echo "with-atspi.sh: the accessibility bus did not start" >&2
  cat "$rig/launcher.log" >&2
  exit 1
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
status=0
"$@" || status=$?
exit "$status"
