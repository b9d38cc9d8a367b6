#!/bin/bash
# SPDX-License-Identifier: MIT
# The package as `make package` builds it (the package preset), judged by Debian's tools.
# Usage: package_build_test.sh STEP SOURCE WORK VERSION, where STEP is
#   build      copies the sources into two folders of different names under WORK and builds the
#              package in each, as two people building one commit would
#   identical  the two .deb files are the same, byte for byte
#   lintian    lintian --pedantic reports no error and no warning
#   hardened   the packaged programs carry Debian's hardening
set -euo pipefail
. "$(dirname "$0")/desktop_rig.sh"

step=$1
source=$2
work=$3
version=$4
# Two folders that differ in name and in length, with the build folder where the preset puts it.
copies=("$work/one/cellwarden" "$work/the-second-folder/src")
deb_of() {
  echo "$1/build/package/cellwarden_${version}_$(dpkg --print-architecture).deb"
}

# The tracked files and the new ones not ignored, as they are in the work tree (a file deleted
# there and not yet in git is left out), with the times of the copy, as a checkout has them.
copy_sources() {
  local to=$1 file
  mkdir -p "$to"
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [[ -e $source/$file ]]; then printf '%s\0' "$file"; fi
    done | tar -C "$source" --null -T - -c | tar -C "$to" -x --touch
}

build() {
  need git cpack dpkg-buildflags dpkg-shlibdeps file
  rm -rf "$work"
  local copy
  for copy in "${copies[@]}"; do
    copy_sources "$copy"
    # Configure, build and pack as `make package` does; the log is shown when a step fails.
    (cd "$copy" && cmake --preset package && cmake --build --preset package -j"${JOBS:-4}" &&
      cd build/package && cpack -G DEB) >"$copy.log" 2>&1 || { tail -50 "$copy.log"; exit 1; }
    [[ -f $(deb_of "$copy") ]] || { echo "FAILED: no $(deb_of "$copy")"; exit 1; }
  done
  echo "built $(deb_of "${copies[0]}") and $(deb_of "${copies[1]}")"
}

identical() {
  need dpkg-deb
  local one two
  one=$(deb_of "${copies[0]}")
  two=$(deb_of "${copies[1]}")
  if cmp "$one" "$two"; then
    echo "passed: both builds give $(sha256sum <"$one" | cut -d' ' -f1)"
    return
  fi
  # Where they differ: the file list with times and sizes, the control data, each file's sum.
  diff <(dpkg-deb -c "$one") <(dpkg-deb -c "$two") || true
  diff <(dpkg-deb -I "$one") <(dpkg-deb -I "$two") || true
  diff <(dpkg-deb --ctrl-tarfile "$one" | tar -xO ./md5sums) \
    <(dpkg-deb --ctrl-tarfile "$two" | tar -xO ./md5sums) || true
  fail "the two builds' packages differ"
}

lintian_check() {
  need lintian
  local deb report status=0
  deb=$(deb_of "${copies[0]}")
  # Run as root, lintian says so on standard error. It exits 1 for an error tag, 2 if it failed.
  report=$(lintian --pedantic --info "$deb" 2>"$work/lintian.err") || status=$?
  echo "$report"
  [[ $status -le 1 ]] || fail "lintian failed ($status): $(cat "$work/lintian.err")"
  if grep -Eq '^[EW]: ' <<<"$report"; then
    fail "lintian reports errors or warnings on $(basename "$deb")"
  fi
}

# hardening-check cannot see two of the features in these programs, so they are checked from
# what the build recorded: _FORTIFY_SOURCE leaves a __*_chk call only where a size is known to
# the compiler and not proven safe, which this C++ program has none of; and Debian 12's C
# library start files carry no CET note, so the linker gives no program the IBT and SHSTK mark,
# while the program's own code has its endbr64 landing pads.
hardened() {
  need dpkg-deb hardening-check readelf objdump
  local copy=${copies[0]} root=$work/root program report producers
  rm -rf "$root"
  dpkg-deb -x "$(deb_of "$copy")" "$root"
  for program in cellwarden cellwarden-autostart; do
    report=$(hardening-check --nofortify --nocfprotection "$root/usr/bin/$program") ||
      fail "hardening-check: $report"
    echo "$report"
    [[ $(objdump -d "$root/usr/bin/$program" | grep -c endbr64) -gt 0 ]] ||
      fail "$program has no endbr64 landing pads (-fcf-protection)"
    # Every C++ unit of the unstripped program was compiled with the protections.
    producers=$(readelf --debug-dump=info "$copy/build/package/$program" 2>/dev/null |
      sed -n 's/.*DW_AT_producer.*: \(GNU C++.*\)/\1/p' | sort -u)
    [[ -n $producers ]] || fail "$program: no compile units in its debug information"
    local flag
    for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection=full; do
      if grep -v -- " $flag\b" <<<"$producers" | grep -q .; then
        fail "$program: compile units without $flag:"$'\n'"$(grep -v -- " $flag\b" <<<"$producers")"
      fi
    done
  done
  # Fortification, which the compiler records nowhere in the program: in every compile command.
  local commands=$copy/build/package/compile_commands.json
  if grep '"command"' "$commands" | grep -v -- '-D_FORTIFY_SOURCE=2 ' | grep -q .; then
    fail "compile commands without -D_FORTIFY_SOURCE=2 in $commands"
  fi
  grep -q '"command"' "$commands" || fail "no compile commands in $commands"
}

case $step in
  build) build ;;
  identical) identical ;;
  lintian) lintian_check ;;
  hardened) hardened ;;
  *) echo "unknown step $step" >&2; exit 2 ;;
esac
finish
