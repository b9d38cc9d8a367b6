#!/bin/bash
# SPDX-License-Identifier: MIT
# with-kwin.sh COMMAND [ARGS...]: runs COMMAND in a Wayland session of KDE's compositor on a
# virtual screen, with XWayland, as Plasma's is, and exits with COMMAND's exit code. COMMAND gets
# WAYLAND_DISPLAY (an absolute path, so that it holds under another XDG_RUNTIME_DIR) and the
# DISPLAY of XWayland; kwin's scripting answers on the session bus, which the caller provides
# (tools/with-atspi.sh).
#
# Debian installs kwin_wayland with a file capability (cap_sys_resource). A container whose
# bounding set lacks it cannot start that file at all, and kwin refuses to run from any other
# path; there, as root, it runs from a copy without the capability mounted over its own path in
# a mount namespace of its own.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/need.sh"
. "$here/within.sh"

if [[ ${1:-} == --inside ]]; then
  # In the session: kwin started this with the session's variables.
  status_file=$2
  shift 2
  export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
  export HOME=$CALLER_HOME XDG_RUNTIME_DIR=$CALLER_RUNTIME_DIR
  [[ -n $XDG_RUNTIME_DIR ]] || unset XDG_RUNTIME_DIR
  # kwin's output goes to its log; the command's to the caller's.
  exec </dev/null >>"/proc/$CALLER_PID/fd/1" 2>>"/proc/$CALLER_PID/fd/2"
  status=0
  "$@" || status=$?
  echo "$status" >"$status_file"
  exit 0
fi
if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
need kwin_wayland Xwayland
[[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || skip "with-kwin.sh needs a session bus (tools/with-atspi.sh)"
KWIN=$(command -v kwin_wayland)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run" "$tmp/home"

run_kwin=("$KWIN")
# CAP_SYS_RESOURCE is bit 24 of the capability bounding set.
bounding=$(awk '/^CapBnd:/ {print $2}' /proc/self/status)
if (((16#$bounding >> 24 & 1) == 0)); then
  if [[ $(id -u) != 0 ]] || ! unshare -m true 2>/dev/null; then
    skip "kwin_wayland cannot be started here (its file capability) and no mount namespace made"
  fi
  cp "$KWIN" "$tmp/kwin_wayland"
  run_kwin=(unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh
    "$tmp/kwin_wayland" "$KWIN" "$KWIN")
fi

# kwin's own settings and caches go to a home of its own; the command gets the caller's.
printf '%q ' env CALLER_HOME="$HOME" CALLER_RUNTIME_DIR="${XDG_RUNTIME_DIR:-}" CALLER_PID=$$ \
  "$0" --inside \
  "$tmp/status" "$@" >"$tmp/session.sh"
(
  export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run
  exec "${run_kwin[@]}" --virtual --xwayland --socket cellwarden-kwin --width 1280 \
    --height 1024 --exit-with-session "bash $tmp/session.sh" </dev/null >"$tmp/kwin.log" 2>&1
) || true
if [[ ! -f $tmp/status ]]; then
  echo "with-kwin: the session did not run:" >&2
  tail -n 30 "$tmp/kwin.log" >&2
  exit 1
fi
exit "$(cat "$tmp/status")"
