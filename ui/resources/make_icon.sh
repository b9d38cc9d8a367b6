#!/bin/bash
# Packs the program's battery icon, drawn in ui/icons at the sizes Windows asks for, into
# cellwarden.ico. The .ico is kept in the repository so builds need no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
convert ../icons/cellwarden-{16,32,48,64}.png cellwarden.ico
