#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: the alarm's beep where no sound can be made, with no sound server and no sound
# card (one the machine has is hidden). ALSA's own error lines do not reach standard error; the
# journal says once, in the program's words, that the alarm's beep was not heard, for the plain
# beep and for the one at full volume alike. Each run goes through tools/with-journal.sh, whose
# mount namespace also hides the card. Usage: e2e_no_sound_linux.sh <program>
set -euo pipefail

PROGRAM=$(realpath "$1")
TOOLS=$(dirname "$(realpath "$0")")/../../tools
# shellcheck source=../../tools/need.sh
. "$TOOLS/need.sh"
# shellcheck source=../../tools/within.sh
. "$TOOLS/within.sh"
need unshare
unshare -m true 2>/dev/null || skip "no mount namespace can be made here (unshare -m)"

T=$(mktemp -d)
program=
cleanup() {
  if [[ -n $program ]]; then end_groups "$program"; fi
  rm -rf "$T"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

battery=$T/power_supply/BAT0
mkdir -p "$battery" "$T/run"
chmod 700 "$T/run"
printf 'Battery\n' >"$battery/type"
printf '1\n' >"$battery/present"
printf '9000000\n' >"$battery/voltage_now"

UNHEARD="4 alarm beep not heard: "
for force in 0 1; do
  journal=$T/journal-$force.txt
  : >"$journal"
  # A sound server named but not there: the ALSA plugin of one that runs for the user must not
  # find it, nor start one of its own.
  setsid "$TOOLS/with-journal.sh" "$journal" env -u DISPLAY -u WAYLAND_DISPLAY \
    PULSE_SERVER="unix:$T/no-sound-server" XDG_RUNTIME_DIR="$T/run" \
    CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_QPA_PLATFORM=offscreen \
    bash -c '[[ ! -d /dev/snd ]] || mount -t tmpfs cellwarden-no-card /dev/snd; exec "$@"' \
    hide-the-card "$PROGRAM" 9300 0 1 0 "$force" </dev/null >"$T/out-$force" 2>"$T/err-$force" &
  program=$!
  told() { grep -q "^$UNHEARD" "$journal"; }
  if ! within 20 told; then
    fail "force $force: the journal does not say the beep was not heard: $(cat "$journal")"
  fi
  # The sound step has ended: the alarm had nothing else to do.
  sleep 1
  end_groups "$program"
  program=
  [[ $(grep -c "^$UNHEARD" "$journal") == 1 ]] ||
    fail "force $force: not one line for the unheard beep: $(cat "$journal")"
  if grep -qi 'alsa' "$T/err-$force"; then
    fail "force $force: ALSA's own lines on stderr: $(grep -i alsa "$T/err-$force" | head -n 3)"
  fi
  echo "ok: force $force: $(grep "^$UNHEARD" "$journal")"
done

if [[ $failures -eq 0 ]]; then echo PASS; else echo "$failures failed"; exit 1; fi
