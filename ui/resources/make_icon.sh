#!/bin/bash
# Draws the program's battery icon at the sizes Windows asks for and packs them into
# cellwarden.ico, which is kept in the repository so builds need no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 16 24 32 48 64; do
  # Drawn on a 64-pixel grid, then scaled: an upright cell with its terminal on top, three
  # quarters charged.
  convert -size 64x64 xc:none \
    -fill '#2d2d2d' -draw 'roundrectangle 24,4 40,12 2,2' \
    -fill '#2d2d2d' -draw 'roundrectangle 14,10 50,62 6,6' \
    -fill '#ffffff' -draw 'roundrectangle 19,15 45,57 3,3' \
    -fill '#2fb344' -draw 'rectangle 22,28 42,54' \
    -resize "${size}x${size}" "$work/cell-$size.png"
done
convert "$work"/cell-{16,24,32,48,64}.png cellwarden.ico
