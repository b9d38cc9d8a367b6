#!/bin/bash
# Packs the program's battery icon, drawn in ui/icons at the sizes Windows asks for, into
# cellwarden.ico. The .ico is kept in the repository so builds need no ImageMagick.
# The 16 and 32 px images stay bitmaps, which every icon loader reads; the larger ones go in as
# the PNG files themselves (read since Vista), a tenth of their bitmaps' size.
set -euo pipefail
cd "$(dirname "$0")"
small=$(mktemp --suffix=.ico)
trap 'rm -f "$small"' EXIT
convert ../icons/cellwarden-{16,32}.png "$small"
python3 - "$small" ../icons/cellwarden-{48,64}.png cellwarden.ico <<'PY'
import struct
import sys

small, *pngs, out = sys.argv[1:]
data = open(small, "rb").read()
count = struct.unpack_from("<H", data, 4)[0]
entries = []  # (directory entry without size and offset, image bytes)
for index in range(count):
    head = data[6 + 16 * index:6 + 16 * index + 8]
    size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
    entries.append((head, data[offset:offset + size]))
for path in pngs:
    image = open(path, "rb").read()
    width, height = struct.unpack_from(">II", image, 16)
    entries.append((struct.pack("<BBBBHH", width, height, 0, 0, 1, 32), image))
offset = 6 + 16 * len(entries)
packed = struct.pack("<HHH", 0, 1, len(entries))
for head, image in entries:
    packed += head + struct.pack("<II", len(image), offset)
    offset += len(image)
open(out, "wb").write(packed + b"".join(image for _, image in entries))
PY
