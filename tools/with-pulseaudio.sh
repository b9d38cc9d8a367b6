#!/bin/sh
# with-pulseaudio.sh CMD [ARG...]: runs CMD beside a private PulseAudio server whose only sink is
# a null sink named "nullsink", so ALSA's default device and Wine's mixer reach a real mixer on a
# machine without sound hardware. Without pulseaudio installed it names what is missing and exits
# 77, the exit code of a skipped test.
set -u

if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
  echo "with-pulseaudio.sh: pulseaudio or pactl (packages pulseaudio, pulseaudio-utils) is missing" >&2
  exit 77
fi

rig=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-pulse.XXXXXX")
export XDG_RUNTIME_DIR="$rig"
# The server's cookie and state stay in the rig too.
export PULSE_CONFIG_PATH="$rig" PULSE_STATE_PATH="$rig" PULSE_RUNTIME_PATH="$rig/pulse"

pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$rig/log" \
  --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix &
server=$!

stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$rig"
}
trap stop EXIT
trap 'exit 1' INT TERM

tries=0
until pactl info >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "with-pulseaudio.sh: the server did not start" >&2
    cat "$rig/log" >&2 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
pactl set-default-sink nullsink

export CELLWARDEN_SOUND_RIG=nullsink
"$@"
