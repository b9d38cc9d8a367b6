#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: the program ended (SIGTERM, as at a logout) while its full-volume beep sounds on
# speakers the user had muted at a low volume. The beep still puts the volume and the mute back
# before the process goes.
# Run through tools/with-pulseaudio.sh, which gives it a sound server with a null sink.
# Usage: e2e_end_during_beep_linux.sh <program>
set -euo pipefail

PROGRAM=$(realpath "$1")
TOOLS=$(dirname "$(realpath "$0")")/../../tools
# shellcheck source=../../tools/need.sh
. "$TOOLS/need.sh"
# shellcheck source=../../tools/within.sh
. "$TOOLS/within.sh"
[[ ${CELLWARDEN_SOUND_RIG:-} == nullsink ]] || skip "no sound server (tools/with-pulseaudio.sh)"
need pactl

SINK_VOLUME=30000
T=$(mktemp -d)
program=
cleanup() {
  if [[ -n $program ]]; then end_groups "$program"; fi
  rm -rf "$T"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program"
  cat "$T/program.log"
  exit 1
}

battery=$T/power_supply/BAT0
mkdir -p "$battery"
printf 'Battery\n' >"$battery/type"
printf '1\n' >"$battery/present"
printf '12000000\n' >"$battery/voltage_now"
pactl set-sink-volume nullsink "$SINK_VOLUME"
pactl set-sink-mute nullsink 1

volume() { pactl get-sink-volume nullsink | sed -n 's/.*front-left: \([0-9]*\).*/\1/p'; }
muted() { pactl get-sink-mute nullsink | grep -q 'yes'; }
at_full_volume() { [[ $(volume) == 65536 ]] && ! muted; }
program_ended() { ! kill -0 "$program" 2>/dev/null; }

# Sound and Force: the beep at full volume.
cd "$T"
setsid env CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_QPA_PLATFORM=offscreen \
  "$PROGRAM" 11000 0 1 0 1 </dev/null >"$T/program.log" 2>&1 &
program=$!
sleep 1
printf '10000000\n' >"$battery/.voltage_now"
mv -f "$battery/.voltage_now" "$battery/voltage_now"
within 10 at_full_volume || fail "no beep at full volume: volume $(volume)"
kill -TERM "$program"
within 10 program_ended || fail "the program goes on after SIGTERM"
status=0
wait "$program" || status=$?
program=
[[ $status == 0 ]] || fail "the program ended with status $status on SIGTERM"
[[ $(volume) == "$SINK_VOLUME" ]] || fail "the volume is $(volume), not put back to $SINK_VOLUME"
muted || fail "the speakers were left unmuted"
echo "ok: ended during the beep, the volume back at $SINK_VOLUME and muted"
echo "PASS"
