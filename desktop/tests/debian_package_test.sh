#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian package CPack builds: its control data, its files, and the program extracted from it
# running on the demo battery. Usage: debian_package_test.sh BUILD VERSION
set -euo pipefail
. "$(dirname "$0")/desktop_rig.sh"
need cpack dpkg-deb dpkg-shlibdeps file
need_window_tools

build=$1
version=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
# Built into a folder of the test's own, so that `make package` and other runs do not meet.
(cd "$T" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$T/out") >"$T/cpack.log" 2>&1 ||
  { cat "$T/cpack.log"; exit 1; }
deb=$T/out/cellwarden_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "FAILED: no $(basename "$deb") in: $(ls "$T/out")"; exit 1; }

info=$(dpkg-deb -I "$deb")
echo "$info"
expect_lines "dpkg-deb -I" "$(sed 's/^ *//' <<<"$info")" "Package: cellwarden" "Version: $version" \
  "Architecture: $(dpkg --print-architecture)"
depends=$(dpkg-deb -f "$deb" Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
# Named ones, and what dpkg-shlibdeps found the program linked with; Python and matplotlib serve
# cellwarden-plot alone, so they are only recommended.
expect_lines "Depends" "$depends" fonts-liberation libc6 libqt6widgets6 libsystemd0 libasound2
grep -qx 'python3.*' <<<"$depends" && fail "Depends names Python: $depends"
expect_lines "Recommends" "$(dpkg-deb -f "$deb" Recommends | tr -d ' ' | tr ',' '\n')" python3 \
  python3-matplotlib
# Debian shows the description's lines as they are.
long=$(dpkg-deb -f "$deb" Description | awk 'length > 80')
[[ -z $long ]] || fail "description lines longer than 80 columns: $long"

# The files of the installation under /usr, and nothing else.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./usr/||' | sort)
[[ $files == "$(sort "$TESTS_DIR/installed_files.txt")" ]] ||
  fail "the package's files differ from the list:"$'\n'"$(diff <(sort "$TESTS_DIR/installed_files.txt") <(echo "$files"))"

dpkg-deb -x "$deb" "$T/root"
check_installed_files "$T/root/usr"
[[ $(file -b "$T/root/usr/bin/cellwarden") == *", stripped"* ]] || fail "the program is not stripped"
check_program_runs "$T/root/usr/bin/cellwarden"

# The copyright in Debian's machine-readable format, the licence's whole text in it; the changelog
# and the man pages compressed without name and time (as gzip -9n leaves them).
doc=$T/root/usr/share/doc/cellwarden
expect_lines "the copyright file" "$(cat "$doc/copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "Files: *" \
  "License: MIT" " THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR"
for file in "$doc/changelog.gz" "$T"/root/usr/share/man/man1/*.1.gz; do
  [[ $(file -b "$file") == "gzip compressed data, max compression, from Unix"* ]] ||
    fail "$file: $(file -b "$file")"
done
expect_lines "the changelog" "$(zcat "$doc/changelog.gz")" \
  "cellwarden ($version) unstable; urgency=medium"

# cellwarden-plot draws from where the package put it, and says what to install where Python or
# matplotlib is missing.
plot=$T/root/usr/bin/cellwarden-plot
printf '00:00:00 12600\r\n00:00:05 12560\r\n' >"$T/vvf.txt"
"$plot" "$T/vvf.txt" -o "$T/curve.png" >"$T/plot.log" 2>&1 && [[ -s $T/curve.png ]] ||
  fail "cellwarden-plot: $(cat "$T/plot.log")"
mkdir "$T/no-matplotlib"
echo 'raise ImportError("hidden by the test")' >"$T/no-matplotlib/matplotlib.py"
# A machine without Python: in a mount namespace of its own, the interpreter is /dev/null.
without_python() {
  unshare -rm sh -c 'mount --bind /dev/null "$(readlink -f /usr/bin/python3)" && exec "$@"' sh "$@"
}
for without in "matplotlib|env PYTHONPATH=$T/no-matplotlib" "Python|without_python"; do
  status=0
  ${without#*|} "$plot" "$T/vvf.txt" -o "$T/none.png" >"$T/plot.log" 2>&1 || status=$?
  [[ $status -eq 1 ]] && grep -q "apt install python3-matplotlib" "$T/plot.log" ||
    fail "cellwarden-plot without ${without%%|*}: exit $status, $(cat "$T/plot.log")"
done
[[ ! -e $T/none.png ]] || fail "cellwarden-plot drew without matplotlib"
finish
