#!/bin/bash
# install-deps.sh [--dry-run] [--list FILE]
# Installs the Debian packages in FILE (tools/debian-packages.txt) that are missing. When none is
# missing it does nothing, needs no root and asks no mirror. --dry-run prints the commands that
# would run.
set -euo pipefail

list=$(dirname "$0")/debian-packages.txt
dry_run=false
while [[ $# -gt 0 ]]; do
  case $1 in
    --dry-run) dry_run=true ;;
    --list) list=$2; shift ;;
    *) echo "usage: $0 [--dry-run] [--list FILE]" >&2; exit 2 ;;
  esac
  shift
done

mapfile -t packages < <(sed 's/#.*//' "$list" | tr -s ' \t' '\n\n' | grep -v '^$' || true)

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
