#!/usr/bin/env bash
# Runs the sanitizer build's tests over and over, with a load beside them if
# asked, and counts the runs that fail: a test run that passes once must pass
# every time. Then checks that a deliberate leak is still reported. For
# people; CI runs the suite once (scripts/test --sanitize).
#
#   tests/sanitizers/flake_check.sh [options]
#     -n RUNS          runs (default 20)
#     -R REGEX         only the ctest tests matching REGEX (default: the
#                      tests scripts/test --sanitize runs)
#     -g FILTER        run build-asan/tests/unit_tests --gtest_filter=FILTER
#                      instead of ctest: one process a run, a quick loop
#     --load COMMAND   run COMMAND again and again beside the runs, e.g.
#                      'cmake --build /path/to/other/build --clean-first -j2'
#     --burn N         N busy loops beside the runs
#     -B DIR           the sanitizer build tree (default build-asan)
# Logs of the failed runs stay in a temporary folder, named at the end.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
runs=20
regex=""
gtest=""
load=""
burn=0
build="build-asan"
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    -R) regex=$2; shift 2 ;;
    -g) gtest=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --burn) burn=$2; shift 2 ;;
    -B) build=$2; shift 2 ;;
    *) echo "flake_check: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ ! -x "$build/tests/unit_tests" ]; then
  echo "flake_check: no sanitizer build in $build (scripts/test --sanitize makes it)" >&2
  exit 2
fi
# shellcheck source=env.sh
source tests/sanitizers/env.sh
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d -t vantor-flake-XXXXXX)

helpers=()
stop_helpers() {
  for pid in "${helpers[@]}"; do kill -- "-$pid" 2>/dev/null; done
  for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null; done
  helpers=()
}
trap stop_helpers EXIT
# Each helper leads a process group of its own, so that it ends with its
# children (a build's compilers).
set -m
for ((i = 0; i < burn; i++)); do
  bash -c 'while :; do :; done' &
  helpers+=($!)
done
if [ -n "$load" ]; then
  bash -c "while :; do $load >/dev/null 2>&1; done" &
  helpers+=($!)
fi
set +m

run_once() {
  if [ -n "$gtest" ]; then
    "$build/tests/unit_tests" --gtest_filter="$gtest"
  elif [ -n "$regex" ]; then
    (cd "$build" && ctest --output-on-failure -j2 -R "$regex")
  else
    (cd "$build" && ctest --output-on-failure -j2 -E '^(xvfb_|vnc_|wayland_|install\.)')
  fi
}

failed=0
tracer=0
began=$SECONDS
for ((run = 1; run <= runs; run++)); do
  start=$SECONDS
  log="$logs/run-$run.log"
  if run_once >"$log" 2>&1; then
    echo "run $run: passed ($((SECONDS - start)) s)"
    rm -f "$log"
    continue
  fi
  failed=$((failed + 1))
  crashes=$(grep -c "Tracer caught signal" "$log")
  [ "$crashes" -gt 0 ] && tracer=$((tracer + 1))
  echo "run $run: FAILED ($((SECONDS - start)) s, tracer crashes: $crashes), log $log"
  grep -E "^[[:space:]]*[0-9]+ - |^\[  FAILED  \]" "$log" | sort -u | sed 's/^/  /'
done
echo "flake_check: $failed of $runs runs failed ($tracer with LeakSanitizer's tracer crashed)" \
     "in $((SECONDS - began)) s"

# A leak must still be found, under the same load.
leak="failed"
if (cd "$build" && ctest --output-on-failure -R '^sanitizer\.leak_check$' --no-tests=error) \
     >"$logs/leak_check.log" 2>&1; then
  leak="reported"
  rm -f "$logs/leak_check.log"
fi
echo "flake_check: the deliberate leak: $leak"
stop_helpers
if [ "$failed" -eq 0 ] && [ "$leak" = reported ]; then
  rmdir "$logs" 2>/dev/null
  exit 0
fi
echo "flake_check: logs in $logs"
exit 1
