#!/usr/bin/env bash
# `vantor analyze` from the outside: the logistic and the sine map's
# cascades against published digits (Feigenbaum 1978, Briggs 1991), the CSV
# beside the table, and the exit status and message of bad command lines.
set -uo pipefail
vantor="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# check STATUS WORD ARGS...: the exit status, and WORD in the message (none
# expected on success).
check() {
  local want="$1" word="$2"
  shift 2
  "$vantor" analyze "$@" >out.stdout 2>out.stderr
  local status=$?
  [ "$status" = "$want" ] || fail "analyze $*: expected status $want, found $status ($(cat out.stderr))"
  if [ -n "$word" ]; then
    grep -qF -- "$word" out.stderr || fail "analyze $*: expected '$word' in the message, found '$(cat out.stderr)'"
    [ "$(wc -l <out.stderr)" = 1 ] || fail "analyze $*: expected a one-line message, found $(cat out.stderr)"
  else
    [ ! -s out.stderr ] || fail "analyze $*: expected no message, found '$(cat out.stderr)'"
  fi
}

check 0 "" --map logistic --periods 14 --data logistic.csv
# The published 3.2360679775, 3.4985616993 and 3.5546408628 are these rounded.
for row in "  1       2  3.23606797749978" "  2       4  3.49856169932770" "  3       8  3.55464086276882" \
  " 14   16384  3.5699456712"; do
  grep -qF -- "$row" out.stdout || fail "expected the row '$row', found:
$(cat out.stdout)"
done
grep -q '^delta = 4\.66920160[89]' out.stdout || fail "expected delta = 4.669201609 to 9 digits, found $(grep delta out.stdout)"
grep -q '^alpha = -2\.5029078750' out.stdout || fail "expected alpha = -2.5029078750, found $(grep alpha out.stdout)"
[ "$(head -1 logistic.csv)" = "k,period,R,delta,alpha" ] || fail "expected the CSV header, found $(head -1 logistic.csv)"
[ "$(wc -l <logistic.csv)" = 16 ] || fail "expected a header and 15 rows in the CSV, found $(wc -l <logistic.csv) lines"
grep -q '^2,4,3\.49856169932770151999' logistic.csv || fail "expected R_2 to 20 digits in the CSV, found $(sed -n 4p logistic.csv)"

check 0 "" --formula 'µ*sin(pi*x)' --critical-point 0.5 --mu-range 0 1 --periods 12
grep -q '^delta = 4\.669201' out.stdout || fail "expected the sine map's delta to 6 digits, found $(grep delta out.stdout)"

check 2 --map --map henon
check 2 "give --map NAME or --formula TEXT" --periods 3
check 2 --periods --map logistic --periods 0
check 2 --periods --map logistic --periods 21
check 2 --critical-point --formula 'mu*x*(1-x)'
check 2 --formula --formula 'mu*sinx(x)' --critical-point 0.5
check 2 --omega --map logistic --omega 0.3
check 2 --nu --map logistic --nu 0.3
check 2 --mu-range --map logistic --mu-range 4 0
check 2 --frobnicate --map logistic --frobnicate
# No superstable parameter in the range: the rows found, a message, status 1.
check 1 "no superstable parameter of period 1" --map logistic --mu-range 2.5 3
check 1 "no superstable parameter of period 2" --map tent --periods 4 --data tent.csv
grep -q '^  0       1  1\.0000' out.stdout || fail "expected the tent map's R_0 = 1 printed, found $(cat out.stdout)"
[ "$(wc -l <tent.csv)" = 2 ] || fail "expected the header and R_0 in the tent map's CSV, found $(cat tent.csv)"
check 1 "nowhere" --map logistic --periods 2 --data nowhere/a.csv

"$vantor" analyze --help >help.txt && grep -q -- "--periods" help.txt || fail "expected analyze --help on stdout"
"$vantor" --help >help.txt && grep -q -- "vantor analyze" help.txt || fail "expected --help to name vantor analyze"

[ "$failures" = 0 ] || exit 1
echo "all analyze checks passed"
