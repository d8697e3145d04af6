#!/usr/bin/env bash
# `vantor render` from the outside: its pictures against a plot window's
# snapshots for every plot type, File > Save Picture As… at 2× and Export
# Data As… against it, tiles joined against the whole, the exit status,
# message and files of good and bad command lines, and Ctrl+C.
set -uo pipefail
vantor="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Pixels that differ between two pictures (alpha left out), or a message.
differ() {
  compare -metric AE -alpha off "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

QT_QPA_PLATFORM=offscreen VANTOR_SCRIPT_OUT="$work" XDG_CONFIG_HOME="$work/config" \
  "$vantor" --script "$here/window_pictures.vs" --desktop 1024x768 --virtual-clock ||
  fail "expected the window script to pass, found status $?"

for type in cobweb bifurcation density lyapunov exit-time; do
  "$vantor" render --plot "$type" --size 694x694 -o "render-$type.png" ||
    fail "expected render --plot $type to succeed, found status $?"
  d=$(differ "window-$type.png" "render-$type.png")
  [ "$d" = "0" ] || fail "expected render --plot $type to equal the window's snapshot, found $d pixels differ"
done

# Shading by density: the window's picture, and not the plain one.
"$vantor" render --plot bifurcation --shade on --size 694x694 -o render-bifurcation-shaded.png ||
  fail "expected render --shade on to succeed, found status $?"
d=$(differ window-bifurcation-shaded.png render-bifurcation-shaded.png)
[ "$d" = "0" ] || fail "expected render --shade on to equal the window's shaded snapshot, found $d pixels differ"
d=$(differ render-bifurcation.png render-bifurcation-shaded.png)
[ "$d" != "0" ] || fail "expected the shaded picture to differ from the plain one, found them equal"

"$vantor" render --plot exit-time --size 1388x1388 -o render-2x.png --data render.csv ||
  fail "expected the 2x render to succeed"
[ -f saved-2x.png ] || fail "expected Save Picture As to add .png and write saved-2x.png, found: $(ls)"
d=$(differ saved-2x.png render-2x.png)
[ "$d" = "0" ] || fail "expected Save Picture at 2x to equal render --size 1388x1388, found $d pixels differ"
"$vantor" render --plot exit-time --size 694x694 --data render-1x.csv
cmp -s exported.csv render-1x.csv || fail "expected Export Data As to write what render --data writes"

# Tiles: the bands appended top to bottom are the whole, and so are the rows.
"$vantor" render --plot bifurcation --size 300x200 --critical on -o whole.png --data whole.csv
for i in 1 2 3; do
  "$vantor" render --plot bifurcation --size 300x200 --critical on --tile "$i/3" -o "band$i.png" --data "band$i.csv" ||
    fail "expected tile $i/3 to succeed"
done
convert band1.png band2.png band3.png -append joined.png
d=$(differ whole.png joined.png)
[ "$d" = "0" ] || fail "expected the three bands appended to equal the whole, found $d pixels differ"
cat band1.csv band2.csv band3.csv > joined.csv
cmp -s whole.csv joined.csv || fail "expected the three parts of the CSV joined to equal the whole"

# The logistic map typed as a formula draws the built-in's picture and numbers.
for type in bifurcation density exit-time; do
  "$vantor" render --plot "$type" --mu 3.83 --size 300x200 -o "logistic-$type.png" --data "logistic-$type.csv"
  "$vantor" render --formula "mu*x*(1-x)" --mu 3.83 --plot "$type" --size 300x200 -o "formula-$type.png" \
    --data "formula-$type.csv" || fail "expected render --formula --plot $type to succeed, found status $?"
  d=$(differ "logistic-$type.png" "formula-$type.png")
  [ "$d" = "0" ] || fail "expected the typed logistic map's $type to equal the built-in's, found $d pixels differ"
  cmp -s <(tail -n +2 "logistic-$type.csv") <(tail -n +2 "formula-$type.csv") ||
    fail "expected the typed logistic map's $type rows to equal the built-in's"
done
# Values that are not finite anywhere still make a picture.
"$vantor" render --formula "log(-1)*x" --plot lyapunov --size 100x100 -o nan.png ||
  fail "expected a formula that is never finite to render, found status $?"

# Good and bad command lines: status, the message's option, files written.
check() {  # expected-status option-in-message command...
  local want="$1" option="$2"
  shift 2
  rm -rf out && mkdir out
  "$vantor" "$@" >out.stdout 2>out.stderr
  local got=$?
  [ "$got" = "$want" ] || fail "expected status $want from '$*', found $got"
  if [ "$want" != 0 ]; then
    [ "$(wc -l <out.stderr)" = 1 ] || fail "expected one line on stderr from '$*', found: $(cat out.stderr)"
    grep -q -- "$option" out.stderr || fail "expected '$*' to name $option, found: $(cat out.stderr)"
    [ -z "$(ls -A out)" ] || fail "expected '$*' to leave nothing in out/, found: $(ls -A out)"
  fi
}
check 2 --size render --size 0x5 -o out/a.png
check 2 --mu render --mu abc -o out/a.png
check 2 --mu render --mu nan -o out/a.png --data out/a.csv
check 2 --x0 render --x0 inf -o out/a.png
check 2 --bounds render --bounds 1 0 0 1 -o out/a.png
check 2 --tile render --tile 3/2 -o out/a.png
check 2 --frobnicate render --frobnicate -o out/a.png
check 2 "-o" render --map cosine
check 2 --formula render --formula "mu*sinx(x)" -o out/a.png
check 2 --x-range render --formula "mu*x" --x-range 1 0 -o out/a.png
check 2 --nu render --nu 1 -o out/a.png
check 1 "nowhere" render -o out/nowhere/a.png
check 1 "nowhere" render -o out/a.png --data out/nowhere/a.csv
check 0 "" render --map circle --omega 0.2 --plot density -o out/a.png
[ -s out/a.png ] || fail "expected a picture written, found none"
[ "$(ls -A out)" = "a.png" ] || fail "expected only a.png in out/, found: $(ls -A out)"
"$vantor" --help >help.txt 2>help.err || fail "expected --help to exit 0"
[ -s help.txt ] && [ ! -s help.err ] || fail "expected the help on stdout only"
for option in --map --formula --nu --x-range --mu-range --critical-point --plot --mu --n --t --x0 --omega \
  --bounds --size --axes --square --critical --shade --color \
  --background --data --tile --script --desktop --virtual-clock --version; do
  grep -q -- "$option" help.txt || fail "expected the help to name $option"
done
"$vantor" render --help | grep -q -- "--tile" || fail "expected render --help on stdout"
"$vantor" --version >version.txt 2>version.err || fail "expected --version to exit 0"
grep -qx 'vantor [0-9][0-9.]*' version.txt && [ ! -s version.err ] ||
  fail "expected 'vantor VERSION' on stdout only, found '$(cat version.txt)' and '$(cat version.err)'"
"$vantor" --desktop 800x600 --version | grep -qx 'vantor [0-9][0-9.]*' ||
  fail "expected --version after another option to print the version"

# Ctrl+C: a large render stops with 130 and leaves neither picture nor temporary file.
mkdir -p big
"$vantor" render --plot bifurcation --t 4000 --size 16384x16384 -o big/big.png &
pid=$!
for _ in $(seq 200); do
  [ -n "$(ls -A big)" ] && break
  sleep 0.05
done
sleep 0.5
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" = 130 ] || fail "expected status 130 after Ctrl+C, found $status"
[ -z "$(ls -A big)" ] || fail "expected Ctrl+C to leave nothing, found: $(ls -A big)"

[ "$failures" = 0 ] && echo "render: all checks passed"
exit $((failures > 0))
