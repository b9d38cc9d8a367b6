#!/bin/bash
# SPDX-License-Identifier: MIT
# windows_zip_test.sh BUILD VERSION ARCH INSPECTOR.exe WORKDIR: the zip that `cpack -G ZIP` makes
# in a Windows build folder, as a user gets it: one folder with the stripped program, LICENSE.txt
# and README.txt with Windows line ends; then the unpacked program started under Wine on the X
# desktop of tools/with-xvfb.sh --wm, its window shown and closed.
set -euo pipefail

build=$(realpath "$1")
version=$2
arch=$3
inspector=$(realpath "$4")
workdir=$(realpath -m "$5")
caption="Cellwarden v$version"
# shellcheck source=wine_window_rig_windows.sh
. "$(dirname "$(realpath "$0")")/wine_window_rig_windows.sh"
need cpack unzip
rm -rf "$workdir/out" "$workdir/unpacked"
mkdir -p "$workdir"
export WINEPREFIX=$workdir/wineprefix
trap 'wineserver -k 2>/dev/null || true' EXIT

# Built into a folder of the test's own, so that `make windows-zip` and this test do not meet.
(cd "$workdir" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$workdir/out") \
  >"$workdir/cpack.log" 2>&1 || fail "cpack failed: $(cat "$workdir/cpack.log")"
name=Cellwarden-$version-$arch
zip=$workdir/out/$name.zip
[[ -f $zip ]] || fail "no $name.zip in: $(ls "$workdir/out")"

files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected=$(printf '%s\n' "$name/Cellwarden.exe" "$name/LICENSE.txt" "$name/README.txt")
[[ $files == "$expected" ]] || fail "the zip holds:"$'\n'"$files"

unzip -q "$zip" -d "$workdir/unpacked"
here=$workdir/unpacked/$name
cmp -s "$here/Cellwarden.exe" "$build/Cellwarden.exe" || fail "the zip's program is not the build's"
if "${OBJDUMP:-objdump}" -h "$here/Cellwarden.exe" 2>/dev/null | grep -q '\.debug_'; then
  fail "the zip's program carries debug information"
fi
for text in LICENSE.txt README.txt; do
  # Every line ends in CR LF, the last one too.
  [[ -s $here/$text && $(tail -c 2 "$here/$text" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    fail "$text does not end in CR LF"
  grep -q $'[^\r]$' "$here/$text" && fail "$text has a line without CR LF"
  grep -q $'^\r$' "$here/$text" || fail "$text has no empty lines: are its line ends doubled?"
  grep -q 'SPDX' "$here/$text" && fail "$text carries the repository's licence line"
done
cmp -s <(tr -d '\r' <"$here/LICENSE.txt") "$(dirname "$(realpath "$0")")/../../LICENSE" ||
  fail "LICENSE.txt is not the licence"
grep -q "^Cellwarden $version for Windows"$'\r$' "$here/README.txt" || fail "README.txt names no version $version"

echo "the unpacked program under Wine"
start_in "$here" "$here/Cellwarden.exe" 9300 1 0 0 0
echo "its window: $(inspect_window | head -n1)"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key alt+F4
within 10 program_ended || fail "the program goes on after its window was closed"
echo "PASS"
