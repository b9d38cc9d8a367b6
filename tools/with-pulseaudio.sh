#!/bin/bash
# SPDX-License-Identifier: MIT
# with-pulseaudio.sh CMD [ARG...]: runs CMD beside a private PulseAudio server whose only sink is
# a null sink named "nullsink", so ALSA's default device and Wine's mixer reach a real mixer on a
# machine without sound hardware, and exits with CMD's exit code. Without pulseaudio installed it
# names what is missing and exits 77, the exit code of a skipped test.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/need.sh"
. "$here/within.sh"
need pulseaudio pactl

rig=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-pulse.XXXXXX")
export XDG_RUNTIME_DIR="$rig"
# The server's cookie and state stay in the rig too.
export PULSE_CONFIG_PATH="$rig" PULSE_STATE_PATH="$rig" PULSE_RUNTIME_PATH="$rig/pulse"

pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$rig/log" \
  --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix &
server=$!

stop() {
  end_processes "$server"
  rm -rf "$rig"
}
trap stop EXIT
trap 'exit 1' INT TERM

if ! up_within 10 "$server" pactl info; then
  echo "with-pulseaudio.sh: the server did not start" >&2
  cat "$rig/log" >&2 2>/dev/null || true
  exit 1
fi
pactl set-default-sink nullsink

export CELLWARDEN_SOUND_RIG=nullsink
status=0
"$@" || status=$?
exit "$status"
