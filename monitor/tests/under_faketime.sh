#!/bin/sh
# under_faketime.sh PROGRAM [ARG...]: runs PROGRAM under libfaketime with a wall-clock offset of
# zero, which the program may change at any time by writing FAKETIME_TIMESTAMP_FILE ("+2h",
# "-1h"); the monotonic and boot clocks stay real. Skips without libfaketime (package faketime).
set -u

lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
if [ -z "$lib" ]; then
  echo "SKIP: libfaketime is missing"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-faketime.XXXXXX")
trap 'rm -rf "$dir"' EXIT
echo "+0" >"$dir/offset"
LD_PRELOAD=$lib FAKETIME_TIMESTAMP_FILE=$dir/offset FAKETIME_NO_CACHE=1 DONT_FAKE_MONOTONIC=1 "$@"
