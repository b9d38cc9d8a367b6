#!/bin/bash
# SPDX-License-Identifier: MIT
# skipped-tests.sh RESULTS.xml...: the last line of `make test`. Reads the JUnit files that CTest
# wrote (--output-junit), names every test that was skipped and counts them. Under CI=true a
# skipped test is a failure even where its entry let it through.
set -euo pipefail

count=0
for results in "$@"; do
  if [[ ! -f $results ]]; then
    echo "$0: $results is missing: did its tests run?" >&2
    exit 1
  fi
  while read -r name; do
    echo "skipped: $name (${results%/ctest-results.xml})"
    count=$((count + 1))
  done < <(grep -o '<testcase name="[^"]*"[^>]*status="notrun"' "$results" |
    sed 's/<testcase name="\([^"]*\)".*/\1/')
done
echo "make test: $count tests skipped"
if [[ ${CI:-} == true && $count -gt 0 ]]; then
  echo "FAILED: tests were skipped under CI=true" >&2
  exit 1
fi
