#!/usr/bin/env bash
# Runs leak_check (built in the sanitizer build only) under the sanitizers'
# options of env.sh and checks that LeakSanitizer reports its one leak, and
# nothing else, with a thread alive whose dynamic TLS the runtime misreads.
#   leak_check.sh LEAK_CHECK_PROGRAM DTLS_MODULE
set -uo pipefail
# shellcheck source=env.sh
source "$(dirname "$0")/env.sh"
output=$("$1" "$2" 2>&1)
status=$?
fail() {
  echo "leak_check: $1"
  echo "--- its output (exit status $status):"
  echo "$output"
  exit 1
}
if grep -q "Tracer caught signal" <<<"$output"; then
  fail "expected the leak check to finish, found its tracer crashed"
fi
grep -q "ERROR: LeakSanitizer: detected memory leaks" <<<"$output" ||
  fail "expected LeakSanitizer's report of the leaked block, found none"
grep -q "Direct leak of 4242 byte(s) in 1 object(s)" <<<"$output" ||
  fail "expected the leak of 4242 bytes reported, found another report"
grep -q "in leakOneBlock" <<<"$output" || fail "expected leakOneBlock in the leak's stack, found it missing"
grep -q "SUMMARY: AddressSanitizer: 4242 byte(s) leaked in 1 allocation(s)." <<<"$output" ||
  fail "expected exactly the one block of 4242 bytes leaked, found other leaks"
[ "$status" -ne 0 ] || fail "expected a failing exit status after a leak, found 0"
echo "leak_check: the leak is reported, and nothing else"
