#!/bin/bash
# SPDX-License-Identifier: MIT
# cellwarden-autostart, installed: the entry it writes, what a session's launcher starts from it,
# its refusals and --off. Usage: autostart_test.sh BUILD
set -euo pipefail
. "$(dirname "$0")/desktop_rig.sh"
need desktop-file-validate gio
need_window_tools

build=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
# A space in the path, which the Exec key must quote.
prefix="$T/my programs"
cmake --install "$build" --prefix "$prefix" >"$T/install.log" 2>&1 || { cat "$T/install.log"; exit 1; }
autostart=$prefix/bin/cellwarden-autostart
export HOME=$T/home
unset XDG_CONFIG_HOME
mkdir "$HOME"
entry=$HOME/.config/autostart/cellwarden.desktop

# run EXPECTED_STATUS ARGUMENT...: the command's output in $out.
run() {
  local want=$1 status=0
  shift
  out=$("$autostart" "$@" 2>&1) || status=$?
  [[ $status == "$want" ]] || fail "cellwarden-autostart $*: exit status $status, not $want: $out"
}

# Refused, with nothing written: neither an entry nor its folder.
while IFS='|' read -r threshold message sound hibernate force why; do
  run 2 "$threshold" "$message" "$sound" "$hibernate" "$force"
  [[ $out == *"$why"* ]] || fail "'$threshold $message $sound $hibernate $force': no '$why' in: $out"
  [[ ! -e $HOME/.config ]] || fail "'$threshold $message $sound $hibernate $force' wrote $(find "$HOME")"
done <<'CASES'
abc|1|0|0|0|'abc' is no correct voltage
|1|0|0|0|'' is no correct voltage
9300 |1|0|0|0|'9300 ' is no correct voltage
2147483648|1|0|0|0|'2147483648' is no correct voltage
-1|1|0|0|0|'-1' seems too low
0x80000000|1|0|0|0|'0x80000000' seems too low
9300|2|0|0|0|"Message" must be 1 (on) or 0 (off), not '2'
9300|1|yes|0|0|"Sound" must be 1 (on) or 0 (off), not 'yes'
9300|1|0|1.0|0|"Hibernate" must be 1 (on) or 0 (off), not '1.0'
9300|1|0|0|-1|"Force" must be 1 (on) or 0 (off), not '-1'
CASES
run 2 9300 1 0 0
[[ $out == usage:* ]] || fail "four arguments: no usage in: $out"

run 0 --help
for word in "--off" "autostart/cellwarden.desktop" "THRESHOLD MESSAGE SOUND HIBERNATE FORCE"; do
  [[ $out == *"$word"* ]] || fail "--help does not say '$word': $out"
done

# The first entry, then one that replaces it, with texts the program takes as they are: a
# hexadecimal threshold after "$" (11600 mV), a sign and a leading space.
run 0 9300 1 0 0 0
desktop-file-validate "$entry" || fail "the entry does not validate"
run 0 '$2D50' ' +1' 0 0 1
desktop-file-validate "$entry" || fail "the entry that replaced the first does not validate"
[[ $(grep -c '^Exec=' "$entry") == 1 && $(ls "$(dirname "$entry")") == cellwarden.desktop ]] ||
  fail "not one entry with one Exec line: $(cat "$entry")"

# A refusal leaves the earlier entry as it was.
cp "$entry" "$T/before"
run 2 -5 1 0 0 0
cmp -s "$entry" "$T/before" || fail "a refused call changed the entry"

# What a session starts at login, through GLib's launcher, reaches the window's boxes.
texts=$(window_texts gio launch "$entry")
expect_lines "the program the entry starts" "$texts" "program|$prefix/bin/cellwarden" \
  'arguments|$2D50' 'arguments| +1' 'arguments|0' 'arguments|1' \
  "label|11600|enabled" "check box|Message|checked enabled" "check box|Sound|enabled" \
  "check box|Hibernate|enabled" "check box|Force|checked enabled"
[[ $(grep -c '^arguments|' <<<"$texts") == 5 ]] || fail "not five arguments: $texts"

# XDG_CONFIG_HOME moves the entry; a relative one is ignored.
XDG_CONFIG_HOME=$T/config run 0 9300 1 0 0 0
[[ -f $T/config/autostart/cellwarden.desktop ]] || fail "the entry is not below XDG_CONFIG_HOME"
cd "$T" || exit 1
XDG_CONFIG_HOME=relative run 0 9300 0 1 0 0
cd - >/dev/null || exit 1
[[ ! -e $T/relative ]] || fail "a relative XDG_CONFIG_HOME was used"
grep -q '^Exec=.* 9300 0 1 0 0$' "$entry" || fail "a relative XDG_CONFIG_HOME: not in ~/.config"

run 0 --off
[[ ! -e $entry ]] || fail "--off left $entry"
run 0 --off
finish
