#!/bin/bash
# SPDX-License-Identifier: MIT
# with_test_battery.sh TEMPLATE WORKDIR COMMAND [ARGS...]: runs COMMAND with WINEPREFIX set to a
# fresh copy of the battery prefix TEMPLATE (make_battery_prefix.sh) in WORKDIR, and exits with
# its exit code. The copy is removed afterwards; WORKDIR keeps whatever else COMMAND leaves.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/../../../tools/need.sh"
need wine wineserver

if [[ $# -lt 3 ]]; then
  echo "usage: $0 TEMPLATE WORKDIR COMMAND [ARGS...]" >&2
  exit 2
fi
template=$(realpath "$1")
workdir=$(realpath -m "$2")
shift 2
[[ -f $template/made-from ]] || { echo "with_test_battery: no battery prefix at $template" >&2; exit 1; }

mkdir -p "$workdir"
export WINEPREFIX=$workdir/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
cp -a "$template" "$WINEPREFIX"
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# A server started by Wine itself would hold the caller's output open.
wineserver </dev/null >/dev/null 2>&1 || true

status=0
"$@" || status=$?
exit "$status"
