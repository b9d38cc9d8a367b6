#!/bin/bash
# SPDX-License-Identifier: MIT
# under_faketime.sh PROGRAM [ARG...]: runs PROGRAM under libfaketime with a wall-clock offset of
# zero, which the program may change at any time by writing FAKETIME_TIMESTAMP_FILE ("+2h",
# "-1h"); the monotonic and boot clocks stay real. Skips without libfaketime (package faketime).
set -euo pipefail
. "$(dirname "$(realpath "$0")")/../../tools/need.sh"
libfaketime='/usr/lib/*/faketime/libfaketime.so.1'
need "$libfaketime"
lib=$(compgen -G "$libfaketime" | head -n 1)

dir=$(mktemp -d "${TMPDIR:-/tmp}/cellwarden-faketime.XXXXXX")
trap 'rm -rf "$dir"' EXIT
echo "+0" >"$dir/offset"
status=0
LD_PRELOAD=$lib FAKETIME_TIMESTAMP_FILE=$dir/offset FAKETIME_NO_CACHE=1 DONT_FAKE_MONOTONIC=1 "$@" ||
  status=$?
exit "$status"
