#!/bin/bash
# SPDX-License-Identifier: MIT
# make_battery_prefix.sh TEMPLATE WINEARCH TOOL.exe INF: makes a Wine prefix (win32 or win64,
# the bitness of the driver) with one test battery installed, at TEMPLATE. Tests copy it, which
# spares each the 10 to 15 s of a new prefix. It is made again only when the driver, the INF or
# the tool have changed; a lock keeps parallel tests from making it twice.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/../../../tools/need.sh"
need wine wineboot wineserver winepath

if [[ $# -ne 4 ]]; then
  echo "usage: $0 TEMPLATE WINEARCH TOOL.exe INF" >&2
  exit 2
fi
template=$(realpath -m "$1")
arch=$2
tool=$(realpath "$3")
inf=$(realpath "$4")
driver=$(dirname "$inf")/$(awk -F= '/^AddService=/ {split($2, a, ","); print a[1]}' "$inf").sys

fail() {
  echo "make_battery_prefix: $*" >&2
  exit 1
}

mkdir -p "$(dirname "$template")"
exec 9>"$template.lock"
flock 9

made_from=$(cat "$tool" "$driver" "$inf" | sha1sum | cut -d' ' -f1)-$arch
if [[ -f $template/made-from && $(cat "$template/made-from") == "$made_from" ]]; then
  exit 0
fi

rm -rf "$template" "$template.new"
export WINEPREFIX=$template.new WINEARCH=$arch WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true' EXIT
# A first start of Wine now and then fails at once while other prefixes start beside it; a second
# try in a clean folder has always worked.
boot_log=$template.wineboot.log
for try in 1 2; do
  if wineboot -i </dev/null >"$boot_log" 2>&1; then
    break
  fi
  wineserver -k 2>/dev/null || true
  rm -rf "$template.new"
  if [[ $try == 2 ]]; then
    cat "$boot_log" >&2
    fail "wineboot failed"
  fi
done
wineserver -w
# A server started by Wine itself would hold the caller's output open.
wineserver </dev/null >/dev/null 2>&1 || true
wine "$tool" install "$(winepath -w "$inf")" </dev/null >/dev/null || fail "the install failed"
# The installer reports success also when the driver did not load (a driver of the other
# bitness, for one): the battery counts only once its interface is there. Wine's device host
# starts the driver on its own time, which on a busy machine comes after the installer has
# returned, so the interface is asked for again for a while.
for _ in $(seq 30); do
  batteries=$(wine "$tool" list </dev/null | tr -d '\r')
  [[ $(grep -c . <<<"$batteries") == 1 ]] && break
  sleep 0.5
done
[[ $(grep -c . <<<"$batteries") == 1 ]] || fail "after the install, batteries: '$batteries'"
wineserver -k
wineserver -w
echo "$made_from" >"$template.new/made-from"
mv "$template.new" "$template"
echo "made $template with the battery $batteries"
