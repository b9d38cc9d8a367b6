#!/bin/bash
# SPDX-License-Identifier: MIT
# The tray of KDE Plasma and of GNOME's AppIndicator extension: a StatusNotifierWatcher on the
# session bus and no XEmbed tray. Without either tray the window stays in the task bar when
# minimised. With the watcher, minimising registers one item, "Cellwarden" with the program's
# icon; the right and middle clicks do nothing; its activation (a left click) brings the window
# back and the item goes; the monitor reads on meanwhile. A later start brings the window to the
# front over another one, and the alarm's box comes above it.
#
# On X under icewm, or with CELLWARDEN_DESKTOP=kwin in KDE's Wayland session
# (tools/with-kwin.sh), where the program, left to choose, takes XWayland; there a start that
# chose Wayland itself is seen to keep its texts.
# Usage: status_notifier_linux.sh <program> [<screenshot to keep>]
set -Eeuo pipefail

PROGRAM=$(realpath "$1")
KEEP_SHOT=${2:-}
FAILURE_SHOT=${KEEP_SHOT:+${KEEP_SHOT%.png}-failure.png}
# shellcheck source=x_rig_linux.sh
. "$(dirname "$(realpath "$0")")/x_rig_linux.sh"
need python3:gi
rig_start_display
rig_make_battery
if [[ ${CELLWARDEN_DESKTOP:-} == kwin ]]; then
  [[ -n ${WAYLAND_DISPLAY:-} ]] || fail "no Wayland session"
  need '/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so'
  unset QT_QPA_PLATFORM
else
  rig_start_icewm without-tray
fi

expect_in_tree() { wait_for "'$1' in the accessibility tree" in_tree "$1"; }
sni() { /usr/bin/python3 "$RIG_TOOLS/sni_watcher.py" "$@"; }

# Without either tray the window stays in the task bar when minimised.
start_program program-without-tray
wait_for "the window" found main_window
W=$(main_window | head -n 1)
xdotool windowminimize "$W"
wait_for "the window to be minimised" iconic "$W"
sleep 1
in_client_list "$W" || fail "without a tray the window left the task bar"
xdotool windowactivate "$W"
wait_for "the window to come back from the task bar" found main_window
close_program "$W"

rig_start_status_notifier_watcher
start_program program
wait_for "the window" found main_window
W=$(main_window | head -n 1)
expect_layout_size "$W"
expect_in_tree "label|9300|enabled"
expect_in_tree "check box|Message|checked enabled"
expect_in_tree "label|12000|enabled"
[ -z "$(sni_items)" ] || fail "an item at start-up: $(sni_items)"
sleep 0.5
if [ -n "$KEEP_SHOT" ]; then shoot_client "$W" "$KEEP_SHOT"; fi

xdotool windowminimize "$W"
wait_for "the window to go to the tray" none main_window
wait_for "the item" found sni_items
[ "$(sni_items | wc -l)" = 1 ] || fail "more than one item: $(sni_items)"
[ "$(sni_items | cut -f 3-)" = $'Cellwarden\tCellwarden' ] ||
  fail "the item's title and tooltip are $(sni_items | cut -f 3-)"
if in_client_list "$W"; then fail "the task bar still lists the window in the tray"; fi
sni icon "$T/item.pam"
SIZE=$(identify -format '%w' "$T/item.pam")
ICON=$RIG_HERE/../icons/cellwarden-$SIZE.png
[ -f "$ICON" ] || fail "the item's icon is ${SIZE}px wide, the size of none of the program's"
# Edge pixels of partial alpha come back through premultiplied alpha, a step or two off.
PIXELS_OFF=$({ compare -fuzz 2% -metric AE "$T/item.pam" "$ICON" null: 2>&1 || true; })
[ "$PIXELS_OFF" = 0 ] || fail "the item's icon differs from $ICON in $PIXELS_OFF pixels"

# The right and middle clicks do nothing; the monitor reads on in the tray.
echo 11900000 >"$BATTERY/voltage_now"
sni context-menu
sni secondary-activate
sleep 1
if found main_window; then fail "a right or middle click brought the window back"; fi
[ "$(sni_items | wc -l)" = 1 ] || fail "the item went on a right or middle click"
sleep 5  # a reading in the tray

sni activate
wait_for "the window to come back" found main_window
wait_for "the item to go" none sni_items
in_client_list "$W" || fail "the window came back without its task bar entry"
wait_for "the window to have the focus" is_active "$W"
expect_in_tree "label|11900|enabled"

# Again: one item, not a second beside a stale one.
xdotool windowminimize "$W"
wait_for "the item again" found sni_items
[ "$(sni_items | wc -l)" = 1 ] || fail "$(sni_items | wc -l) items after the second minimise"
sni activate
wait_for "the window to come back again" found main_window

# A later start, as from the menu, brings the window to the front over another one.
start other xmessage -name other -center "another window"
OTHER=$STARTED
other_window() { xdotool search --onlyvisible --classname '^other$' || true; }
wait_for "the other window" found other_window
wait_for "the other window to have the focus" is_active "$(other_window | head -n 1)"
(cd "$T/work" && exec env CELLWARDEN_POWER_SUPPLY="$T/power_supply" timeout 20 "$PROGRAM") \
  >"$T/later.out" 2>"$T/later.err" || fail "the later start failed: $(cat "$T/later.err")"
grep -Fqx "Cellwarden is already running and guarding; its window was brought to the front" \
  "$T/later.err" || fail "the later start said: $(cat "$T/later.err")"
wait_for "the window in front after the later start" is_active "$W"
end_groups "$OTHER"

# The alarm's box comes above the window, and has the focus.
echo 9000000 >"$BATTERY/voltage_now"
wait_for "the alarm's box" found box
BOX=$(box | head -n 1)
expect_in_tree "label|connect immediately to AC-Power or battery will be damaged|enabled"
wait_for "the box to have the focus" is_active "$BOX"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
box_at=$(grep -nix "$(printf '0x%x' "$BOX")" <<<"$stacking" | cut -d: -f1)
window_at=$(grep -nix "$(printf '0x%x' "$W")" <<<"$stacking" | cut -d: -f1)
((box_at > window_at)) || fail "the box is below the window"
key_to "$BOX" Return
wait_for "the box to close" none box
expect_in_tree "push button|start monitoring|enabled"
close_program "$W"

if [[ ${CELLWARDEN_DESKTOP:-} == kwin ]]; then
  # A user who chose Wayland has it: no window on XWayland, the same texts.
  echo 12000000 >"$BATTERY/voltage_now"
  PROGRAM_ENV=(QT_QPA_PLATFORM=wayland)
  start_program program-on-wayland
  expect_in_tree "label|12000|enabled"
  expect_in_tree "label|9300|enabled"
  if found any_main_window; then fail "QT_QPA_PLATFORM=wayland gave a window on XWayland"; fi
fi
