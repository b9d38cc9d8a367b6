#!/bin/bash
# SPDX-License-Identifier: MIT
# install-deps.sh [--dry-run] [--list FILE]... [NAME...]
# Installs the missing Debian packages of the lists named (tools/packages/NAME.txt: program,
# display, windows, tests) and of each FILE; with neither, of every list in tools/packages. When
# none is missing it does nothing, needs no root and asks no mirror. --dry-run prints the commands
# that would run.
set -euo pipefail

lists_dir=$(dirname "$0")/packages
usage="usage: $0 [--dry-run] [--list FILE]... [NAME...], NAME one of:"
usage+=" $(cd "$lists_dir" && ls -- *.txt | sed 's/\.txt$//' | tr '\n' ' ')"
lists=()
dry_run=false
while [[ $# -gt 0 ]]; do
  case $1 in
    --dry-run) dry_run=true ;;
    --list) lists+=("$2"); shift ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *)
      if [[ ! -f $lists_dir/$1.txt ]]; then
        echo "install-deps: no package list named $1" >&2
        echo "$usage" >&2
        exit 2
      fi
      lists+=("$lists_dir/$1.txt")
      ;;
  esac
  shift
done
[[ ${#lists[@]} -gt 0 ]] || lists=("$lists_dir"/*.txt)

# A package in two lists is asked for once.
mapfile -t packages < <(sed 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n\n' | grep -v '^$' | sort -u || true)

installed() {
  [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) == ii* ]]
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $EUID -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages, and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

run() {
  echo "+ $*"
  $dry_run || "${sudo[@]}" "$@"
}

echo "install-deps: missing: ${missing[*]}"
# Only the 32-bit Wine needs a foreign architecture; add it once.
for package in "${missing[@]}"; do
  if [[ $package == *:i386 ]]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      run dpkg --add-architecture i386
    fi
    break
  fi
done
run env DEBIAN_FRONTEND=noninteractive apt-get update
run env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
$dry_run && exit 0

still_missing=()
for package in "${missing[@]}"; do
  installed "$package" || still_missing+=("$package")
done
if [[ ${#still_missing[@]} -gt 0 ]]; then
  echo "install-deps: still missing after apt-get install: ${still_missing[*]}" >&2
  exit 1
fi
