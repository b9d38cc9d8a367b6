#!/bin/sh
# SPDX-License-Identifier: MIT
# CHANGELOG.md as a Debian changelog, every entry in order.
# Usage: debian_changelog.sh CHANGELOG.md PACKAGE MAINTAINER OUTPUT
set -eu
awk -v package="$2" -v maintainer="$3" '
function close_entry() {
  if (version == "") return
  command = "date -u -R -d " date
  command | getline stamp
  close(command)
  printf "\n -- %s  %s\n", maintainer, stamp
}
/^## / {
  close_entry()
  if (version != "") print ""
  version = $2
  date = substr($3, 2, length($3) - 2)
  printf "%s (%s) unstable; urgency=medium\n\n", package, version
  next
}
version != "" && /^- / { print "  * " substr($0, 3); next }
version != "" && /^  [^ ]/ { print "    " substr($0, 3); next }
END { close_entry() }
' "$1" >"$4"
