#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs install-deps.sh against fake dpkg, dpkg-query, apt-get and sudo that act on a pretend
# package database, so the paths of a fresh machine are taken here too.
set -euo pipefail

script=$(cd "$(dirname "$0")/.." && pwd)/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/bin/bash
grep -qxF -- "${!#}" "$FAKE/installed" && printf 'ii ' && exit 0
exit 1
FAKE
cat > "$work/bin/dpkg" <<'FAKE'
#!/bin/bash
echo "dpkg $*" >> "$FAKE/calls"
case $1 in
  --print-foreign-architectures) cat "$FAKE/foreign" ;;
  --add-architecture) echo "$2" >> "$FAKE/foreign" ;;
esac
FAKE
cat > "$work/bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >> "$FAKE/calls"
[[ $1 == install ]] || exit 0
shift 2
for package in "$@"; do
  [[ $package == *:i386 ]] && ! grep -qx i386 "$FAKE/foreign" && exit 100
  [[ $package == broken ]] && continue
  echo "$package" >> "$FAKE/installed"
done
exit 0
FAKE
# The script may be run by a user; the fake passes through.
printf '#!/bin/bash\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*

# check NAME EXPECTED_EXIT EXPECTED_CALLS LIST INSTALLED FOREIGN [ARGS...]
check() {
  local name=$1 want_exit=$2 want_calls=$3 list=$4 installed=$5 foreign=$6
  shift 6
  export FAKE=$work/$name
  mkdir "$FAKE"
  printf '%b' "$list" > "$FAKE/list"
  printf '%b' "$installed" > "$FAKE/installed"
  printf '%b' "$foreign" > "$FAKE/foreign"
  : > "$FAKE/calls"
  local got_exit=0
  PATH=$work/bin:$PATH env -u DEBIAN_FRONTEND "$script" --list "$FAKE/list" "$@" > "$FAKE/out" 2>&1 || got_exit=$?
  # The check of the foreign architectures is a query, not a change: leave it out.
  local got_calls
  got_calls=$(grep -v -- '--print-foreign-architectures' "$FAKE/calls" || true)
  if [[ $got_exit != "$want_exit" || $got_calls != "$(printf '%b' "$want_calls")" ]]; then
    echo "FAILED $name: exit $got_exit (wanted $want_exit)"
    echo "  calls:"; sed 's/^/    /' <<< "$got_calls"
    echo "  wanted:"; printf '%b\n' "$want_calls" | sed 's/^/    /'
    echo "  output:"; sed 's/^/    /' "$FAKE/out"
    failures=$((failures + 1))
  else
    passed=$((passed + 1))
  fi
}

update='apt-get update DEBIAN_FRONTEND=noninteractive'
install='apt-get install -y'
env_=' DEBIAN_FRONTEND=noninteractive'

check all_present 0 '' \
  '# tools\ncmake  # builds\n\nwine32:i386\n' 'cmake\nwine32:i386\n' 'i386\n'
check installs_only_the_missing 0 "$update\n$install clang sox$env_" \
  'cmake\nclang\nsox\n' 'cmake\n' ''
check adds_i386_for_a_missing_i386_package 0 "dpkg --add-architecture i386\n$update\n$install wine32:i386$env_" \
  'cmake\nwine32:i386\n' 'cmake\n' ''
check keeps_i386_when_present 0 "$update\n$install wine32:i386$env_" \
  'wine32:i386\n' '' 'i386\n'
check no_i386_when_no_i386_package_is_missing 0 "$update\n$install clang$env_" \
  'clang\nwine32:i386\n' 'wine32:i386\n' ''
check fails_when_apt_leaves_one_out 1 "$update\n$install broken clang$env_" \
  'broken\nclang\n' '' ''
printf 'sox\nclang  # in both lists\n' > "$work/second_list"
check two_lists_ask_once_for_a_package_in_both 0 "$update\n$install clang cmake sox$env_" \
  'cmake\nclang\n' '' '' --list "$work/second_list"
check an_unknown_list_is_refused 2 '' 'cmake\n' '' '' no-such-list
check dry_run_changes_nothing 0 '' \
  'clang\nwine32:i386\n' '' '' --dry-run
if ! grep -qx '+ dpkg --add-architecture i386' "$work/dry_run_changes_nothing/out" ||
   ! grep -q '^+ env DEBIAN_FRONTEND=noninteractive apt-get install -y clang wine32:i386$' \
     "$work/dry_run_changes_nothing/out"; then
  echo "FAILED dry_run_changes_nothing: the commands it would run are not printed"
  sed 's/^/    /' "$work/dry_run_changes_nothing/out"
  failures=$((failures + 1)); passed=$((passed - 1))
fi

echo "$passed passed, $failures failed"
[[ $failures -eq 0 ]]
