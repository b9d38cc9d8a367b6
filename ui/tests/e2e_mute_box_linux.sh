#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: speakers without a mute control. The mute routine's box ("GetLineInfo   Error")
# is left open, as a user away from the laptop would leave it, and still the full-volume beep
# sounds, the volume is put back and then the hibernation is requested, in that order.
# The sound server's mixer loses its playback switch through an ALSA configuration of the test's
# own (ALSA_CONFIG_PATH): the system's files without their hooks, the default devices on the
# server, and the switch renamed away from "Master".
# Run through tools/with-mock-logind.sh and tools/with-pulseaudio.sh, which give it the services.
# Usage: e2e_mute_box_linux.sh <program>
set -euo pipefail

PROGRAM=$(realpath "$1")
TOOLS=$(dirname "$(realpath "$0")")/../../tools
. "$TOOLS/need.sh"
. "$TOOLS/within.sh"
[[ ${CELLWARDEN_LOGIND_RIG:-} == dbusmock ]] || skip "no mock logind (tools/with-mock-logind.sh)"
[[ ${CELLWARDEN_SOUND_RIG:-} == nullsink ]] || skip "no sound server (tools/with-pulseaudio.sh)"
need amixer pactl

SINK_VOLUME=30000
T=$(mktemp -d)
groups=()
cleanup() {
  end_groups "${groups[@]}"
  rm -rf "$T"
}
# start <command>: in a process group of its own, which goes at the end.
start() {
  setsid bash -c "$1" </dev/null &
  groups+=($!)
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$T"/*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}

# alsa.conf loads the system's and the user's files through its first hooks, and the sound
# server's plugin sets itself up as the default through a hook of its own; both stay out here.
awk '/^# load card-specific/ {on = 1} on' /usr/share/alsa/alsa.conf >"$T/base.conf"
cat >"$T/asound.conf" <<EOF
<$T/base.conf>
pcm.!default {
  type pulse
}
ctl.!default {
  type remap
  child {
    type pulse
  }
  remap {
    "name='Master Playback Switch'" "name='Hidden Playback Switch'"
  }
}
EOF
export ALSA_CONFIG_PATH=$T/asound.conf
amixer sget Master >"$T/mixer.log" 2>&1 || fail "the test's mixer has no Master"
grep -q pswitch "$T/mixer.log" && fail "Master kept its playback switch"

# The streams that open on the sink, each with the time it came (a late reader only makes a
# time later). What the speakers are at when the hibernation is requested, the mock itself
# writes down before it answers: that order is the one that matters, and no two observers'
# clocks decide it.
stamped='while IFS= read -r line; do echo "$(date +%s.%N) $line"; done'
start "stdbuf -oL pactl subscribe 2>&1 | $stamped >'$T/server.log'"
server="unix:$PULSE_RUNTIME_PATH/native"
record="import subprocess, time
volume = subprocess.run(['pactl', '-s', '$server', 'get-sink-volume', 'nullsink'],
                        capture_output=True, text=True).stdout
with open('$T/at-request.txt', 'w') as f:
    f.write('%.9f' % time.time() + chr(10) + volume)"
gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
  -m org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' \
  "$record" >/dev/null || fail "cannot add HibernateWithFlags to the mock"

battery=$T/power_supply/BAT0
mkdir -p "$battery"
printf 'Battery\n' >"$battery/type"
printf '1\n' >"$battery/present"
printf '9000000\n' >"$battery/voltage_now"
printf '41340000\n' >"$battery/energy_full"
printf '48000000\n' >"$battery/energy_full_design"
pactl set-sink-volume nullsink "$SINK_VOLUME"
sleep 0.5
started=$(date +%s.%N)

# Sound, Hibernate and Force; the first reading is below the threshold.
cd "$T"
setsid env CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_QPA_PLATFORM=offscreen \
  "$PROGRAM" 9300 0 1 1 1 </dev/null >"$T/program.log" 2>&1 &
program=$!
groups+=("$program")

requested() { [[ -s $T/at-request.txt ]]; }
within 15 requested || fail "no hibernation request while the mute routine's box is open"
kill -0 "$program" 2>/dev/null || fail "the program ended"

request_time=$(head -n 1 "$T/at-request.txt")
volume_then=$(sed -n 's/.*front-left: \([0-9]*\).*/\1/p' "$T/at-request.txt")
[ "$volume_then" = "$SINK_VOLUME" ] ||
  fail "the volume was $volume_then at the hibernation request, not yet put back to $SINK_VOLUME"
beep_opened=$(awk -v t="$started" '$1 > t' "$T/server.log" | grep -m1 -- "'new' on sink-input" |
  cut -d' ' -f1 || true)
[ -n "$beep_opened" ] || fail "no beep: no stream opened on the sink"
awk "BEGIN { exit !($beep_opened < $request_time) }" ||
  fail "the beep came after the hibernation request"
echo "ok: beep at $beep_opened, hibernation requested at $request_time with the volume back"
echo "PASS"
