#!/bin/bash
# SPDX-License-Identifier: MIT
# Packs the program's battery icon, drawn in ui/icons at the sizes Windows asks for, into
# cellwarden.ico with icotool (Debian package icoutils). The .ico is kept in the repository so
# builds need neither. The 16 and 32 px images go in as bitmaps, which every icon loader reads;
# the larger ones as the PNG files themselves (read since Vista), a tenth of their bitmaps' size.
set -euo pipefail
cd "$(dirname "$0")"
. ../../tools/need.sh
need icotool
icotool --create --output=cellwarden.ico ../icons/cellwarden-{16,32}.png \
  --raw=../icons/cellwarden-48.png --raw=../icons/cellwarden-64.png
