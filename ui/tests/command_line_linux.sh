#!/bin/bash
# SPDX-License-Identifier: MIT
# command_line_linux.sh PROGRAM VERSION: `--help`, `-h` and `--version` answer on standard output
# with status 0 where no display can be opened, and make no window; any other command line still
# goes on to make the window, which fails there instead of printing the usage.
set -euo pipefail

program=$1
version=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# run ARGUMENT...: the program without any display, its status in $status, output in $T/out, $T/err.
run() {
  status=0
  # In a subshell whose own stderr is dropped: the shell's report of Qt's abort is no output.
  (env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$T" \
    timeout 20 "$program" "$@" </dev/null >"$T/out" 2>"$T/err" || exit $?) 2>/dev/null ||
    status=$?
}

for request in --help -h; do
  run "$request"
  [[ $status == 0 ]] || fail "$request: status $status, stderr: $(cat "$T/err")"
  [[ $(head -n 1 "$T/out") == "Usage: cellwarden [THRESHOLD MESSAGE SOUND HIBERNATE FORCE]" ]] ||
    fail "$request: the usage does not begin with its synopsis: $(head -n 3 "$T/out")"
  [[ ! -s $T/err ]] || fail "$request: something on stderr: $(cat "$T/err")"
done

run --version
[[ $status == 0 && $(cat "$T/out") == "cellwarden $version" ]] ||
  fail "--version: status $status, printed '$(cat "$T/out")'"

# A usage that could not be written is an error, as with every command line tool.
if [[ -w /dev/full ]]; then
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >/dev/full 2>/dev/null || status=$?
  [[ $status != 0 ]] || fail "--help into a full standard output ends with status 0"
fi

# Not a lone request: the program goes on to its window, which cannot open here. Qt's own
# "-platform offscreen" would open one, had it reached Qt.
for line in "--help 1" "--version --help" "-h 1 0 0 0" "9300 1 0 0 --version" "--HELP" "-v" \
  "-platform offscreen"; do
  # shellcheck disable=SC2086 # each line is split into its arguments
  run $line
  [[ $status != 0 ]] || fail "'$line' ended with status 0 without a display"
  ! grep -q '^Usage:' "$T/out" || fail "'$line' printed the usage"
  [[ $(cat "$T/out") != "cellwarden $version" ]] || fail "'$line' printed the version"
done

if [[ $failures -eq 0 ]]; then echo passed; else echo "$failures failed"; exit 1; fi
