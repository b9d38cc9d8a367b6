#!/bin/bash
# SPDX-License-Identifier: MIT
# with-weston.sh COMMAND [ARGS...]: runs COMMAND in a Wayland session of weston's headless
# backend, with XWayland, and exits with COMMAND's exit code. COMMAND gets WAYLAND_DISPLAY (an
# absolute path, so that it holds under another XDG_RUNTIME_DIR), the DISPLAY of XWayland and
# WESTON_SCREENSHOTS, the folder where weston-screenshooter leaves its pictures.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/need.sh"
. "$here/within.sh"

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
need weston Xwayland

tmp=$(mktemp -d)
pids=()
cleanup() {
  end_processes "${pids[@]}"
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/run" "$tmp/shots"

# The pixman renderer draws, so that screenshots show something; --debug lets a client take
# them. XWayland starts with the first X client.
(cd "$tmp/shots" && XDG_RUNTIME_DIR=$tmp/run exec weston --backend=headless-backend.so \
  --socket=cellwarden-weston --idle-time=0 --xwayland --use-pixman --debug --width=1280 \
  --height=1024 --log="$tmp/weston.log") </dev/null >/dev/null 2>&1 &
pids+=($!)
x_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$tmp/weston.log"; }
x_display_known() { [[ -n $(x_display 2>/dev/null) ]]; }
if ! within 10 x_display_known; then
  echo "with-weston: weston did not start:" >&2
  cat "$tmp/weston.log" >&2 || true
  exit 1
fi
export WAYLAND_DISPLAY=$tmp/run/cellwarden-weston DISPLAY=$(x_display) WESTON_SCREENSHOTS=$tmp/shots

status=0
"$@" || status=$?
exit "$status"
