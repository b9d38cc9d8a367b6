#!/bin/bash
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
# Named ones, and what dpkg-shlibdeps found the program linked with.
expect_lines "Depends" "$depends" fonts-liberation python3 python3-matplotlib libc6 libqt6widgets6 \
  libsystemd0 libasound2

# The files of the installation under /usr, and nothing else.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./usr/||' | sort)
[[ $files == "$(sort "$TESTS_DIR/installed_files.txt")" ]] ||
  fail "the package's files differ from the list:"$'\n'"$(diff <(sort "$TESTS_DIR/installed_files.txt") <(echo "$files"))"

dpkg-deb -x "$deb" "$T/root"
check_installed_files "$T/root/usr"
[[ $(file -b "$T/root/usr/bin/cellwarden") == *", stripped"* ]] || fail "the program is not stripped"
check_program_runs "$T/root/usr/bin/cellwarden"
finish
