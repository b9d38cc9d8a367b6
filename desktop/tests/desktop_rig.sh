# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the tests of the installed program: failures, the tools they need, and the program's
# window read on a virtual display.

TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TOOLS_DIR=$(cd "$TESTS_DIR/../../tools" && pwd)
# shellcheck source=../../tools/need.sh
. "$TOOLS_DIR/need.sh"
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The tools window_texts needs, on top of each test's own.
need_window_tools() {
  need Xvfb icewm xprop xdotool dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher \
    python3:dbus
}

# window_texts COMMAND...: the texts of the window COMMAND opens, on the demo battery, or what
# went wrong, which the expected lines then miss.
window_texts() {
  "$TOOLS_DIR/with-xvfb.sh" --wm "$TOOLS_DIR/with-atspi.sh" "$TOOLS_DIR/demo-battery.sh" \
    "$TESTS_DIR/window_texts.sh" "$@" 2>&1 || true
}

# expect_lines WHAT TEXT LINE...: each LINE is a whole line of TEXT.
expect_lines() {
  local what=$1 text=$2 line
  shift 2
  for line in "$@"; do
    grep -Fqx -- "$line" <<<"$text" || fail "$what: no line '$line' in:"$'\n'"$text"
  done
}

# The installed files match the list, and each icon's size its folder's.
check_installed_files() {
  local prefix=$1 got
  got=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
  [[ $got == "$(sort "$TESTS_DIR/installed_files.txt")" ]] ||
    fail "installed files differ from the list:"$'\n'"$(diff <(sort "$TESTS_DIR/installed_files.txt") <(echo "$got"))"
  local icon size
  for icon in "$prefix"/share/icons/hicolor/*x*/apps/cellwarden.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [[ $(file -b "$icon") == "PNG image data, ${size/x/ x }"* ]] ||
      fail "$icon is not $size: $(file -b "$icon")"
  done
}

# The installed program runs from where it was installed, on the demo battery.
check_program_runs() {
  local program=$1 texts
  texts=$(window_texts "$program" 11500 1 0 0 0)
  expect_lines "the program from $program" "$texts" "program|$program" "label|11500|enabled" \
    "capacity|41340 mWh - 86.12%"
  grep -Eqx 'voltage\|1[0-9]{4}' <<<"$texts" || fail "no reading of the demo battery in:"$'\n'"$texts"
}

finish() {
  if [[ $failures -eq 0 ]]; then
    echo "passed"
  else
    echo "$failures failed"
    exit 1
  fi
}
