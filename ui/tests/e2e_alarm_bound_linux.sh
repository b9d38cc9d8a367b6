#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: whatever the sound server and logind do, the running Linux program asks to hibernate
# within 5 s (the reading period) + 1 s (the alarm's wait) + 4 s of the battery's drop below its
# threshold. Cases: the sound server stopped before the alarm, stopped during the beep, and a
# logind that never answers. After a stalled sound server goes on, the loud beep's volume is put
# back. Each drop comes just after a reading, so the reading period counts in full. Prints the
# time from the drop to the request of each case.
# Run through tools/with-mock-logind.sh and tools/with-pulseaudio.sh, which give it the services.
# Usage: e2e_alarm_bound_linux.sh <program>
set -euo pipefail

PROGRAM=$(realpath "$1")
TOOLS=$(dirname "$(realpath "$0")")/../../tools
. "$TOOLS/need.sh"
. "$TOOLS/within.sh"
[[ ${CELLWARDEN_LOGIND_RIG:-} == dbusmock ]] || skip "no mock logind (tools/with-mock-logind.sh)"
[[ ${CELLWARDEN_SOUND_RIG:-} == nullsink ]] || skip "no sound server (tools/with-pulseaudio.sh)"

BOUND=10
SINK_VOLUME=30000
SERVER=$(cat "$PULSE_RUNTIME_PATH/pid" 2>/dev/null || true)
[ -n "$SERVER" ] || { echo "FAIL: the sound server's pid is not known"; exit 1; }

T=$(mktemp -d)
pid=
watcher=
cleanup() {
  kill -CONT "$SERVER" 2>/dev/null || true
  end_processes "$pid" "$watcher"
  rm -rf "$T"
}
trap cleanup EXIT

# shellcheck source=../../tools/logind_mock_calls.sh
. "$TOOLS/logind_mock_calls.sh"

# The bus itself records when the request arrives, whether the mock answers it or not.
stdbuf -oL dbus-monitor --system "type='method_call',member='HibernateWithFlags'" >"$T/bus.log" 2>&1 &
watcher=$!
within 5 grep -q "NameAcquired\|signal" "$T/bus.log" || sleep 1

battery=$T/power_supply/BAT0
mkdir -p "$battery"
printf 'Battery\n' >"$battery/type"
printf '1\n' >"$battery/present"
printf '41340000\n' >"$battery/energy_full"
printf '48000000\n' >"$battery/energy_full_design"

requests() { grep -c 'member=HibernateWithFlags' "$T/bus.log" || true; }
more_requests() { [ "$(requests)" -gt "$seen" ]; }
sink_volume() { pactl get-sink-volume nullsink | sed -n 's/.*front-left: \([0-9]*\).*/\1/p'; }
sink_volume_is() { [ "$(sink_volume)" = "$1" ]; }
beep_stream_open() { [ -n "$(pactl list short sink-inputs)" ]; }

# start_program: Sound, Hibernate and Force on; the battery above the threshold.
start_program() {
  printf '12000000\n' >"$battery/voltage_now"
  pactl set-sink-volume nullsink "$SINK_VOLUME"
  (cd "$T" && exec env CELLWARDEN_POWER_SUPPLY="$T/power_supply" QT_QPA_PLATFORM=offscreen \
    "$PROGRAM" 9300 0 1 1 1) >"$T/program.log" 2>&1 &
  pid=$!
  sleep 1  # the first reading, above the threshold
}

# After a rewrite, the next read of voltage_now moves its access time past its change time
# (relatime, the default, does that once per change).
read_since_written() {
  set -- $(stat -c '%.9X %.9Y' "$battery/voltage_now")
  awk "BEGIN { exit !($1 > $2) }"
}

# drop: the battery falls below the threshold just after a reading, the latest phase there is;
# remembers when. Where access times do not move, the phase is whatever it is.
drop() {
  printf '12000000\n' >"$battery/voltage_now"
  within 6 read_since_written || echo "note: the reading's phase is not known here"
  seen=$(requests)
  printf '9000000\n' >"$battery/voltage_now"
  dropped=$(date +%s.%N)
}

# await_request <case>: the request within the bound of the drop, and the time it took.
await_request() {
  if ! within $((BOUND + 2)) more_requests; then
    echo "FAIL: $1: no hibernation request within $((BOUND + 2)) s; the program said:"
    cat "$T/program.log"
    exit 1
  fi
  requested=$(grep 'member=HibernateWithFlags' "$T/bus.log" | tail -1 |
    sed -n 's/.*time=\([0-9.]*\).*/\1/p')
  took=$(awk "BEGIN { printf \"%.2f\", $requested - $dropped }")
  if awk "BEGIN { exit !($took > $BOUND) }"; then
    echo "FAIL: $1: hibernation requested $took s after the drop, more than $BOUND s"
    exit 1
  fi
  echo "ok: $1: hibernation requested $took s after the drop"
}

end_program() {
  end_processes "$pid"
  pid=
}

# The speakers as the user had them, once the sound server answers again.
await_volume_put_back() {
  kill -CONT "$SERVER"
  within 40 sink_volume_is "$SINK_VOLUME" ||
    { echo "FAIL: $1: the volume stays at $(sink_volume) after the server went on"; exit 1; }
  echo "ok: $1: the volume is put back once the server goes on"
}

mock AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' '' >/dev/null ||
  { echo "FAIL: cannot add HibernateWithFlags to the mock"; exit 1; }

start_program
kill -STOP "$SERVER"
drop
await_request "sound server stopped before the alarm"
await_volume_put_back "sound server stopped before the alarm"
end_program

start_program
drop
within $((BOUND + 2)) beep_stream_open || { echo "FAIL: no beep began"; exit 1; }
kill -STOP "$SERVER"
await_request "sound server stopped during the beep"
await_volume_put_back "sound server stopped during the beep"
end_program

# Last: the mock sleeps through the rest of the run.
mock AddMethod org.freedesktop.login1.Manager HibernateWithFlags t '' 'time.sleep(60)' >/dev/null
start_program
drop
await_request "logind never answers"
end_program
