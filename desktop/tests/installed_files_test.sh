#!/bin/bash
# SPDX-License-Identifier: MIT
# `cmake --install BUILD --prefix DIR`: the files of a desktop program, each valid as its tools
# see it, and the program running from DIR. Usage: installed_files_test.sh BUILD
set -euo pipefail
. "$(dirname "$0")/desktop_rig.sh"
need desktop-file-validate appstreamcli man file
need_window_tools

build=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
prefix="$T/a prefix"
cmake --install "$build" --prefix "$prefix" >"$T/install.log" 2>&1 || { cat "$T/install.log"; exit 1; }

check_installed_files "$prefix"
desktop-file-validate "$prefix/share/applications/cellwarden.desktop" ||
  fail "desktop-file-validate: the menu entry"
appstreamcli validate --no-net "$prefix/share/metainfo/cellwarden.metainfo.xml" ||
  fail "appstreamcli validate: the AppStream data"
# man reports what groff warns about on its standard error.
for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$T/page") ||
    fail "man cannot render $(basename "$page")"
  [[ -z $warnings ]] || fail "$(basename "$page") renders with warnings: $warnings"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/cellwarden.1.gz" >"$T/page" 2>/dev/null
for section in ARGUMENTS LOG ENVIRONMENT "EXIT STATUS" FILES; do
  grep -qx "$section" "$T/page" || fail "the man page has no section $section"
done
expect_lines "the man page" "$(sed 's/^ *//' "$T/page")" "CELLWARDEN_POWER_SUPPLY" "vvf.txt"

check_program_runs "$prefix/bin/cellwarden"
finish
