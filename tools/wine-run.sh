#!/bin/bash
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

if [[ $# -lt 2 ]]; then
  echo "usage: $0 PREFIX PROGRAM.exe [ARGS...]" >&2
  exit 2
fi

export WINEPREFIX=$(realpath -m -- "$1")
shift
export WINEDEBUG=-all
# No Mono or Gecko install prompts.
export WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
  fi
) 9>"$WINEPREFIX.lock"

# Fails quietly when a server for this prefix already runs.
wineserver </dev/null >/dev/null 2>&1 || true

wine "$@"
