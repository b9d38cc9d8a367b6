#!/bin/bash
# SPDX-License-Identifier: MIT
# with-journal.sh FILE CMD [ARG...]: runs CMD in a mount namespace of its own, where a listener
# stands in for the journal's socket (/run/systemd/journal/socket, on a tmpfs over /run that only
# the namespace sees) and writes each entry CMD sends as "<priority> <message>" to FILE. CMD
# keeps this process's id. Needs the right to make a mount namespace (root); exits 77 without it.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/need.sh"
. "$here/within.sh"

if [[ ${1:-} != --in-namespace ]]; then
  need unshare
  unshare -m true 2>/dev/null || skip "no mount namespace can be made here (unshare -m)"
  exec unshare -m -- "$0" --in-namespace "$@"
fi
journal=$2
shift 2
# The runtime folder, the buses and the X server of the caller are elsewhere: a test gives
# them paths of its own.
mount -t tmpfs -o size=1m,mode=755 cellwarden-journal /run
mkdir -p /run/systemd/journal
# The listener ends with CMD, which takes this process over.
/usr/bin/python3 "$here/journal_listener.py" /run/systemd/journal/socket "$journal" </dev/null &
listener=$!
if ! up_within 5 "$listener" test -S /run/systemd/journal/socket; then
  echo "with-journal.sh: the listener did not start" >&2
  exit 1
fi
exec "$@"
