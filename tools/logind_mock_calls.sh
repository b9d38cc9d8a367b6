# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the tests that run under tools/with-mock-logind.sh: what they ask of the mock logind
# and what it saw.

# mock <method> <args...>: a call to the mock's own interface (org.freedesktop.DBus.Mock), its
# answer on stdout.
mock() {
  gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
    -m "org.freedesktop.DBus.Mock.$1" "${@:2}"
}

# Whether the program has asked to hibernate.
hibernation_requested() {
  local calls
  calls=$(mock GetCalls) && grep -q "'HibernateWithFlags'" <<<"$calls"
}

# The calls the mock saw, for a failure's details.
show_logind_calls() {
  echo "--- logind saw"
  mock GetCalls
}
