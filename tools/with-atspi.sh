#!/bin/bash
# SPDX-License-Identifier: MIT
# with-atspi.sh CMD [ARG...]: runs CMD with a private session bus that carries an accessibility
# bus, so that tools/atspi_tree.py can read the texts of the Qt programs CMD starts (they are told
# to publish them with QT_LINUX_ACCESSIBILITY_ALWAYS_ON). Exits with CMD's exit code, or with 77
# when dbus, at-spi2-core or python3-dbus is missing.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/need.sh"
. "$here/within.sh"
launcher=/usr/libexec/at-spi-bus-launcher
need dbus-run-session dbus-send "$launcher" python3:dbus

# dbus-run-session starts the session bus for this script's second run and ends it with that run.
if [[ ${1:-} != --on-private-bus ]]; then
  exec dbus-run-session -- "$0" --on-private-bus "$@"
fi
shift

rig=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-atspi.XXXXXX")
launched=
stop() {
  end_processes "$launched"
  rm -rf "$rig"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Nothing of the user's own desktop session is reached or changed.
export XDG_RUNTIME_DIR=$rig/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$launcher" --launch-immediately </dev/null >"$rig/launcher.log" 2>&1 &
launched=$!
# Qt looks for the accessibility bus once, at start.
a11y_bus_is_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
if ! up_within 10 "$launched" a11y_bus_is_up; then
  echo "with-atspi.sh: the accessibility bus did not start" >&2
  cat "$rig/launcher.log" >&2
  exit 1
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
status=0
"$@" || status=$?
exit "$status"
