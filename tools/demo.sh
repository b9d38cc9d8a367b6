#!/bin/bash
# SPDX-License-Identifier: MIT
# demo.sh BUILD CURVE: the program of the build folder BUILD on the demo battery (threshold
# 11500 mV, the warning message on) with its log on, then the log drawn into the picture CURVE.
# The log is BUILD/demo/vvf.txt.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "$1")
curve=$(realpath -m "$2")
threshold=11500
work=$build/demo
mkdir -p "$work"
rm -f "$work/vvf.txt"
cd "$work"
"$here/show-window.sh" --log "$here/demo-battery.sh" "$build/cellwarden" "$threshold" 1 0 0 0

if [[ ! -s vvf.txt ]]; then
  echo "The log was not switched on, so there is no curve to draw." >&2
  exit 0
fi
/usr/bin/python3 "$here/../desktop/cellwarden_plot.py" vvf.txt -o "$curve" --threshold "$threshold"
echo "The demo's curve: $curve"
