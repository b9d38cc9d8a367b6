#!/bin/bash
# SPDX-License-Identifier: MIT
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]: runs a Windows program under Wine and exits with its
# exit code. CTest uses it as the emulator of the Windows builds. Console programs need no
# display; one with windows needs DISPLAY set, e.g. by with-xvfb.sh around this script.
#
# The prefix is made on first use; a lock keeps parallel tests from making it twice. The
# wineserver is started here with its output sent away: one that Wine starts by itself inherits
# the program's stdout, and CTest would wait for that pipe until the server quits. It is never
# killed here, as other tests may be using the same prefix; it leaves by itself a few seconds
# after the last program.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/need.sh"
need wine wineboot wineserver

if [[ $# -lt 2 ]]; then
  echo "usage: $0 PREFIX PROGRAM.exe [ARGS...]" >&2
  exit 2
fi

export WINEPREFIX=$(realpath -m -- "$1")
shift
export WINEDEBUG=-all
# No Mono or Gecko install prompts; the caller's overrides come on top.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
# A new prefix is a 64-bit one, which runs 32- and 64-bit programs alike, unless the caller asks
# for WINEARCH=win32.
export WINEARCH=${WINEARCH:-win64}

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
  fi
) 9>"$WINEPREFIX.lock"

if [[ $WINEARCH == win64 ]] && ! grep -q '^#arch=win64' "$WINEPREFIX/system.reg"; then
  echo "$0: $WINEPREFIX is no 64-bit Wine prefix ($(grep -m1 '^#arch=' "$WINEPREFIX/system.reg"))" >&2
  exit 1
fi

# Fails quietly when a server for this prefix already runs.
wineserver </dev/null >/dev/null 2>&1 || true

wine "$@"
