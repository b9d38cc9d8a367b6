#!/bin/bash
# with-x-desktop.sh COMMAND [ARGS...]: runs COMMAND on a virtual X desktop of its own (Xvfb with
# icewm as window manager and tray host) and exits with its exit code. The display is a free
# one, so several runs can go on at once; DISPLAY is set for the command. Everything started
# here is ended when the command returns.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in Xvfb icewm xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (tools/install-deps.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the given descriptor.
exec 8>"$work/display"
Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 8>&-
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

# A private home, so icewm starts from its defaults: a taskbar with the tray.
mkdir -p "$work/home"
HOME="$work/home" icewm >"$work/icewm.log" 2>&1 &
wm_pid=$!
# The window manager is up when it has claimed the screen's manager selection.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# The tray host is up when it owns the system tray selection of screen 0.
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && python3 - <<'PY' 2>/dev/null && break
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
d = x.XOpenDisplay(None)
x.XInternAtom.restype = ctypes.c_ulong
atom = x.XInternAtom(ctypes.c_void_p(d), b"_NET_SYSTEM_TRAY_S0", 0)
x.XGetSelectionOwner.restype = ctypes.c_ulong
sys.exit(0 if x.XGetSelectionOwner(ctypes.c_void_p(d), ctypes.c_ulong(atom)) else 1)
PY
  sleep 0.1
done

"$@"
