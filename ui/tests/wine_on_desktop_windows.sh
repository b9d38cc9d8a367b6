#!/bin/bash
# SPDX-License-Identifier: MIT
# wine_on_desktop_windows.sh WORKDIR PROGRAM.exe [ARGS...]: runs a Windows test program under
# Wine on the X display that tools/with-xvfb.sh --wm provides, with a prefix of its own, and
# exits with the program's exit code.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/../../tools/need.sh"
need wine wineserver
workdir=$(realpath -m "$1")
shift
mkdir -p "$workdir"
export WINEPREFIX=$workdir/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
status=0
wine "$@" </dev/null || status=$?
# Ends the server now, rather than seconds later, holding the caller's output open meanwhile.
wineserver -k 2>/dev/null || true
exit "$status"
