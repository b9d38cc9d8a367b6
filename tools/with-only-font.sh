#!/bin/bash
# SPDX-License-Identifier: MIT
# with-only-font.sh FONT_DIR COMMAND [ARGS...]: runs COMMAND with fontconfig seeing only the fonts
# in FONT_DIR (the system's rules for choosing among them stay), as on a desktop that has only
# those installed. Its cache goes to a folder of its own.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/need.sh"

if [[ $# -lt 2 ]]; then
  echo "usage: $0 FONT_DIR COMMAND [ARGS...]" >&2
  exit 2
fi
fonts=$1
shift
need "$fonts"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$fonts</dir>
  <cachedir>$tmp/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
status=0
FONTCONFIG_FILE=$tmp/fonts.conf "$@" || status=$?
exit "$status"
