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
need amixer pactl dbus-monitor

SINK_VOLUME=30000
T=$(mktemp -d)
groups=()
cleanup() {
  for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null || true; done
  wait 2>/dev/null || true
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

# Each event with the time it came: the requests on the bus, the server's changes of its sink
# and the streams that open on it.
stamped='while IFS= read -r line; do echo "$(date +%s.%N) $line"; done'
start "stdbuf -oL dbus-monitor --system \"type='method_call',member='HibernateWithFlags'\" 2>&1 |
  $stamped >'$T/bus.log'"
start "stdbuf -oL pactl subscribe 2>&1 | $stamped >'$T/server.log'"
within 5 grep -q "NameAcquired\|signal" "$T/bus.log" || sleep 1
gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
  -m org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' '' \
  >/dev/null || fail "cannot add HibernateWithFlags to the mock"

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

requested() { grep -q 'member=HibernateWithFlags' "$T/bus.log"; }
within 15 requested || fail "no hibernation request while the mute routine's box is open"
sink_volume() { pactl get-sink-volume nullsink | sed -n 's/.*front-left: \([0-9]*\).*/\1/p'; }
[ "$(sink_volume)" = "$SINK_VOLUME" ] || fail "the volume is $(sink_volume), not put back"
kill -0 "$program" 2>/dev/null || fail "the program ended"

request_time=$(grep -m1 'member=HibernateWithFlags' "$T/bus.log" | cut -d' ' -f1)
# The server's events since the program started.
since_start() { awk -v t="$started" '$1 > t' "$T/server.log" | grep -- "$1" || true; }
first() { since_start "$1" | head -n 1 | cut -d' ' -f1; }
last() { since_start "$1" | tail -n 1 | cut -d' ' -f1; }
beep_opened=$(first "'new' on sink-input")
volume_back=$(last "'change' on sink #")
[ -n "$beep_opened" ] || fail "no beep: no stream opened on the sink"
[ -n "$volume_back" ] || fail "the sink's volume never changed: no full-volume beep"
before() { awk "BEGIN { exit !($1 < $2) }"; }
before "$beep_opened" "$request_time" || fail "the beep came after the hibernation request"
before "$volume_back" "$request_time" || fail "the volume came back after the hibernation request"
echo "ok: beep at $beep_opened, volume back at $volume_back, hibernation requested at $request_time"
echo "PASS"
