#!/bin/bash
# SPDX-License-Identifier: MIT
# no_battery_message.sh PROGRAM FOLDER: starts PROGRAM with FOLDER as its folder of power
# supplies, which holds no battery, and prints what it says on its standard error until it has
# said that it found none (at most 30 s). Runs on a display: tools/with-xvfb.sh ...
set -euo pipefail

tools=$(cd "$(dirname "$0")/../../tools" && pwd)
# shellcheck source=../../tools/within.sh
. "$tools/within.sh"

program=$(realpath "$1")
T=$(mktemp -d)
mkdir -m 700 "$T/run"
(cd "$T" && exec env CELLWARDEN_POWER_SUPPLY="$2" XDG_RUNTIME_DIR="$T/run" "$program") \
  </dev/null >/dev/null 2>"$T/err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$T"' EXIT

said_it() { grep -q '^No battery found' "$T/err"; }
within 30 said_it || echo "no_battery_message.sh: no word of a missing battery within 30 s" >&2
cat "$T/err"
