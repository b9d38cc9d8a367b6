#!/bin/bash
# SPDX-License-Identifier: MIT
# e2e_dpi_windows.sh PROGRAM.exe INSPECTOR.exe WORKDIR: the Windows program under Wine on screens
# of 96, 144 and 192 DPI (the prefix's LogPixels), on the X desktop that tools/with-xvfb.sh --wm
# provides. At each, the client area, every control's place and the text's height are those of
# 96 DPI scaled; the screenshots stay in WORKDIR (window-<dpi>.png).
set -euo pipefail

program=$(realpath "$1")
inspector=$(realpath "$2")
workdir=$(realpath -m "$3")
caption='Cellwarden v1.2'
mkdir -p "$workdir"
# shellcheck source=wine_window_rig_windows.sh
. "$(dirname "$(realpath "$0")")/wine_window_rig_windows.sh"
export WINEPREFIX=$workdir/wineprefix
trap 'wineserver -k 2>/dev/null || true' EXIT

# scaled LENGTH DPI: a length of 96 DPI at DPI, rounded to the nearest as the program does.
scaled() { echo $((($1 * $2 + 48) / 96)); }

# Wine 8 takes the system DPI from the user's LogPixels when a program starts.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1 || fail "cannot set LogPixels to $1"
}

close_program() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key alt+F4
  within 10 program_ended || fail "the program goes on after its window was closed"
}

# ink_height SHOT L T R B: the height of the dark pixels in that rectangle of the window's
# client area (the window's origin in $origin).
ink_height() {
  convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$((origin[0] + $2))+$((origin[1] + $3))" +repage \
    -colorspace gray -threshold 50% -negate -trim -format '%h' info:
}

# check_at DPI: the window at DPI against the one at 96 in $layout96.
check_at() {
  local dpi=$1 shot=$workdir/window-$1.png layout line
  echo "at $dpi DPI"
  set_dpi "$dpi"
  start_in "$workdir" "$program" 9300 0 0 0 0
  layout=$(inspect_window) || fail "the inspector does not read the window"
  echo "$layout"
  [[ $(head -n1 <<<"$layout") == "client $(scaled 318 "$dpi")x$(scaled 113 "$dpi")" ]] ||
    fail "client area at $dpi DPI: $(head -n1 <<<"$layout")"
  # Every control in the order of 96 DPI, its edges scaled; a label's width is its text's, so
  # only the edge it keeps (left, or right where right-aligned) is compared.
  paste -d'|' <(tail -n +2 <<<"$layout96") <(tail -n +2 <<<"$layout") | awk -F'|' -v dpi="$dpi" '
    function s(v) { return int((v * dpi + 48) / 96) }
    {split($2, a, ","); split($6, b, ",")
     ok = b[2] == s(a[2]) && b[4] == s(a[4])
     if ($1 != "Static") ok = ok && b[1] == s(a[1]) && b[3] == s(a[3])
     else if ($4 ~ /^[0-9]+$/) ok = ok && b[3] == s(a[3])
     else ok = ok && b[1] == s(a[1])
     if (!ok) {print "\"" $4 "\" at " $6 " instead of " s(a[1]) "," s(a[2]) "," s(a[3]) "," s(a[4]); bad = 1}}
    END {exit bad}' || fail "controls not at their scaled places"
  # No label's text over another control: a text is not as wide as its height scaled.
  tail -n +2 <<<"$layout" | awk -F'|' '
    {split($2, r, ","); kind[NR] = $1; text[NR] = $4
     l[NR] = r[1]; t[NR] = r[2]; rt[NR] = r[3]; b[NR] = r[4]}
    END {for (i = 1; i <= NR; i++) for (j = 1; j <= NR; j++)
           if (i != j && kind[i] == "Static" && l[i] < rt[i] && l[i] < rt[j] && l[j] < rt[i] && t[i] < b[j] && t[j] < b[i]) {
             print "\"" text[i] "\" reaches into \"" text[j] "\""; bad = 1}
         exit bad}' || fail "a label over another control at $dpi DPI"
  import -window root "$shot"
  read -ra origin <<<"$(absolute_origin "$window")"
  # The caption "minimum": its letters' height grows with the font.
  line=$(awk -F'|' '$4 == "minimum" {gsub(",", " ", $2); print $2}' <<<"$layout")
  # shellcheck disable=SC2086 # the rectangle's four numbers
  ink[$dpi]=$(ink_height "$shot" $line)
  echo "text height at $dpi DPI: ${ink[$dpi]} px"
  close_program
}

declare -A ink
echo "starting the program; a new Wine prefix takes 10 to 15 s"
set_dpi 96
start_in "$workdir" "$program" 9300 0 0 0 0
layout96=$(inspect_window) || fail "the inspector does not read the window"
close_program
for dpi in 96 144 192; do
  check_at "$dpi"
  expected=$(scaled "${ink[96]}" "$dpi")
  ((ink[$dpi] >= expected - 2 && ink[$dpi] <= expected + 2)) ||
    fail "text ${ink[$dpi]} px high at $dpi DPI, not about $expected"
done
echo "PASS"
