#!/bin/bash
# SPDX-License-Identifier: MIT
# screenshots.sh LINUX-BUILD WINDOWS-BUILD DOCS: the pictures of each platform's window that the
# README shows, each on a battery that gives readings and drains slowly, so that the window shows
# a reading, the capacity and an estimate of the time left (`make screenshots`):
#
#   DOCS/window-linux.png    the Linux program under icewm on a virtual X server, on the battery
#                            of tools/demo-battery.sh
#   DOCS/window-windows.png  the Windows program under Wine on a virtual desktop of its own, on
#                            the test battery of battery/tests/wine_battery/
set -euo pipefail

here=$(dirname "$(realpath "$0")")
# shellcheck source=need.sh
. "$here/need.sh"
# shellcheck source=within.sh
. "$here/within.sh"
caption='Cellwarden v1.2'
arguments=(9300 1 0 0 0)
# The estimate in one time format whoever makes the pictures: 24 hours, as most of the world
# reads it (an American one would add "AM").
export LANG=en_GB.UTF-8 LC_ALL=en_GB.UTF-8

# shrink PNG: a small picture in few colours, without the time stamps that would change the file
# at every run.
shrink() {
  convert "$1" -strip -define png:exclude-chunks=date,time -colors 64 "$1"
}

# On the virtual X server, with the accessibility bus: the window once it shows an estimate.
if [[ ${1:-} == --linux ]]; then
  program=$2 shot=$3
  work=$(mktemp -d)
  trap 'end_groups "$started"; rm -rf "$work"' EXIT
  # The demo battery, slowed down: 11800 mV, 1 mV less every second.
  (cd "$work" && exec setsid env DEMO_START_MV=11800 DEMO_FALL_MV=1 \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$here/demo-battery.sh" "$program" "${arguments[@]}") \
    </dev/null >"$work/program.log" 2>&1 &
  started=$!
  window() { xdotool search --onlyvisible --name "^${caption//./\\.}\$" | head -n 1; }
  has_window() { [[ -n $(window) ]]; }
  shows_an_estimate() {
    local lines
    lines=$(/usr/bin/python3 "$here/atspi_tree.py" --window 2>/dev/null) &&
      grep -Eq '^time left\|[0-9]' <<<"$lines"
  }
  if ! within 20 has_window || ! within 40 shows_an_estimate; then
    echo "screenshots.sh: the Linux window shows no estimate within 40 s:" >&2
    cat "$work/program.log" >&2
    exit 1
  fi
  # The caret blinks for ten seconds after the start; a picture without it is the same each time.
  sleep 11
  import -frame -window "$(window)" "$shot"
  shrink "$shot"
  exit 0
fi

# Inside Xvfb and a copy of the battery prefix: the window on Wine's virtual desktop, cut out of
# the desktop's background once it shows an estimate.
if [[ ${1:-} == --windows ]]; then
  program=$2 inspector=$3 battery_tool=$4 shot=$5
  work=$(mktemp -d)
  trap 'wineserver -k 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
  # Every program of the prefix on one virtual desktop, as winecfg sets it (the window inspector
  # sees only the windows of its own desktop); it takes effect when Wine starts again.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 400x180 /f >/dev/null 2>&1
  # Wine's frame draws its buttons in Marlett, which this Wine does not find in its own folder.
  if [[ -f /usr/share/wine/fonts/marlett.ttf ]]; then
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w
  battery() { wine "$battery_tool" "$@" </dev/null | tr -d '\r'; }
  slot=$(battery list | awk 'NR == 1 {print $1}')
  voltage=11800
  battery set "$slot" Voltage=$voltage >/dev/null
  (cd "$work" && exec wine "$program" "${arguments[@]}") </dev/null >"$work/program.log" 2>&1 &
  # The time left (the label at 253, 51) needs two readings that differ.
  time_left() {
    wine "$inspector" "$caption" </dev/null 2>/dev/null | tr -d '\r' |
      awk -F'|' '$1 == "Static" && $2 ~ /^253,51,/ {print $4}'
  }
  shows_an_estimate() { [[ $(time_left) == [0-9]* ]]; }
  deadline=$((SECONDS + 60))
  until shows_an_estimate; do
    if ((SECONDS > deadline)); then
      echo "screenshots.sh: the Windows window shows no estimate within 60 s:" >&2
      cat "$work/program.log" >&2
      exit 1
    fi
    # As the Linux picture's battery drains: 1 mV a second.
    voltage=$((voltage - 5))
    battery set "$slot" Voltage=$voltage >/dev/null
    sleep 5
  done
  import -window root "$work/desktop.png"
  # The desktop's background is one colour: what is left after trimming it is the window.
  convert "$work/desktop.png" -crop 400x180+0+0 +repage -trim +repage "$shot"
  shrink "$shot"
  exit 0
fi

if [[ $# -ne 3 ]]; then
  echo "usage: $0 LINUX-BUILD WINDOWS-BUILD DOCS" >&2
  exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
docs=$(realpath -m "$3")
need Xvfb icewm xdotool import convert wine wineserver dbus-run-session \
  /usr/libexec/at-spi-bus-launcher python3:dbus
mkdir -p "$docs"

"$here/with-xvfb.sh" --wm "$here/with-atspi.sh" "$0" --linux "$linux/cellwarden" \
  "$docs/window-linux.png"
echo "made $docs/window-linux.png"

wine_battery=$here/../battery/tests/wine_battery
prefix=$windows/battery-prefix
"$wine_battery/make_battery_prefix.sh" "$prefix" win32 \
  "$windows/wine_battery/cellwarden_test_battery.exe" "$windows/wine_battery/test_battery.inf"
"$here/with-xvfb.sh" "$wine_battery/with_test_battery.sh" "$prefix" "$windows/screenshots" \
  "$0" --windows "$windows/Cellwarden.exe" "$windows/tests/cellwarden_window_inspector.exe" \
  "$windows/wine_battery/cellwarden_test_battery.exe" "$docs/window-windows.png"
echo "made $docs/window-windows.png"
