# Sourced by the smoke tests: sends SIGTERM to a running Vantor and checks
# that it ends through its quit event with status 0 within five seconds.
# usage: expect_quit_on_sigterm NAME PID   (returns 1 and says why otherwise)
expect_quit_on_sigterm() {
  local name="$1" pid="$2" code
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$name: expected Vantor to end on SIGTERM through its quit event, found it still running"
    return 1
  fi
  wait "$pid"; code=$?
  if [ "$code" -ne 0 ]; then
    echo "$name: expected exit status 0 after SIGTERM, found $code"
    return 1
  fi
  return 0
}
