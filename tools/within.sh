# Sourced by the test scripts: wait for a condition instead of sleeping a fixed time.

# within <seconds> <command...>: true as soon as the command succeeds, tried every 0.1 s.
within() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
