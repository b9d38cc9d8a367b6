# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the end-to-end tests of the Windows program under Wine, on the X desktop that
# tools/with-xvfb.sh --wm provides (icewm as window manager and tray host): failures, the window
# inspector, finders for the program's window, its boxes and its tray icon, and clicks. The
# sourcing script sets caption, inspector (the inspector's .exe) and workdir first, and window
# to the program's window whenever it has one.

RIG_TOOLS=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../tools
. "$RIG_TOOLS/need.sh"
. "$RIG_TOOLS/within.sh"
need wine wineserver winepath xdotool xwininfo xprop import convert

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
window=
check=${check:-}

inspect() { wine "$inspector" "$1" </dev/null 2>/dev/null | tr -d '\r'; }

# The program's window as the inspector shows it. A start of the inspector on a busy machine now
# and then prints nothing although the window is there; a check that reads a control's text must
# not take that for a changed text, so an empty answer is asked again.
inspect_window() {
  local shown
  for _ in 1 2 3; do
    shown=$(inspect "$caption") && [[ -n $shown ]] && {
      printf '%s\n' "$shown"
      return 0
    }
    sleep 0.2
  done
  return 1
}

# shows WHAT TEXT: the function WHAT prints TEXT; what it printed stays in $seen for the
# failure's message.
seen=
shows() {
  seen=$("$1")
  [[ $seen == "$2" ]]
}

fail() {
  echo "FAIL${check:+ ($check)}: $*" >&2
  [[ -z $seen ]] || echo "the check last saw: '$seen'" >&2
  [[ -z $window ]] || echo "the window shows:
$(inspect "$caption")" >&2
  inspect Cellwarden >/dev/null && echo "a box shows:
$(inspect Cellwarden)" >&2
  exit 1
}

main_window() { xdotool search --onlyvisible --name "^${caption//./\\.}\$" 2>/dev/null | head -n1; }
window_shown() { [[ -n $(main_window) ]]; }
window_hidden() { [[ -z $(main_window) ]]; }
window_count() { xdotool search --name "^${caption//./\\.}\$" 2>/dev/null | wc -l; }
maximised() { xprop -id "$window" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'; }
# icewm embeds each docked tray icon in a window of this name.
tray_icon() { xdotool search --name '^YXTrayEmbedder$' 2>/dev/null | head -n1; }
icon_docked() { [[ -n $(tray_icon) ]]; }
icon_gone() { [[ -z $(tray_icon) ]]; }

# absolute_origin WINDOW: the screen position of the window's top-left corner, "X Y".
absolute_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                           END {print x, y}'
}

# click_at WINDOW LEFT TOP RIGHT BOTTOM: clicks the middle of a rectangle in WINDOW's client area.
click_at() {
  local origin
  read -ra origin <<<"$(absolute_origin "$1")"
  xdotool mousemove $((origin[0] + ($2 + $4) / 2)) $((origin[1] + ($3 + $5) / 2)) click 1
}

# click_tray_icon [BUTTON [CLICK-OPTIONS...]]: the left button when none is given.
click_tray_icon() {
  local ix iy button=${1:-1}
  shift || true
  read -r ix iy <<<"$(absolute_origin "$(tray_icon)")"
  xdotool mousemove $((ix + 12)) $((iy + 12)) click "$@" "$button"
}

# The program's message boxes are titled "Cellwarden"; box_says TEXT is true while one shows it.
box_says() {
  inspect Cellwarden | awk -F'|' -v t="$1" '$1 == "Static" && $4 == t {found = 1} END {exit !found}'
}
box_starts_with() {
  inspect Cellwarden | awk -F'|' -v t="$1" '$1 == "Static" && index($4, t) == 1 {found = 1} END {exit !found}'
}
no_box() { ! inspect Cellwarden >/dev/null; }

# start_in DIR PROGRAM ARGS...: starts PROGRAM with DIR as working directory, waits for its window.
start_in() {
  local dir=$1 exe=$2
  shift 2
  mkdir -p "$dir"
  # A program started while Wine still sets up a new prefix now and then meets half-made system
  # libraries there (a page fault inside one of them, seen on a loaded machine); the prefix is
  # made whole first, as a Windows system is before any program runs.
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot -i </dev/null >>"$workdir/program.log" 2>&1 || fail "wineboot could not make the prefix"
    wineserver -w
  fi
  (cd "$dir" && exec wine "$exe" "$@" </dev/null >>"$workdir/program.log" 2>&1) &
  program_pid=$!
  within 60 window_shown || fail "no visible window captioned '$caption' (arguments: $*)"
  window=$(main_window)
}
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
