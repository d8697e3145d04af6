#!/usr/bin/env bash
# `vantor render --from` and `--session`: a picture redrawn from the plot
# description it carries is the same file, other options change only what
# they name, a session's window draws at its frame's size, and pictures or
# sessions that cannot be read exit 2 with one line.
set -uo pipefail
vantor="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
differ() { compare -metric AE -alpha off "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
size() { identify -format '%wx%h' "$1"; }

# Pictures of every kind redrawn from themselves: the same bytes.
rows=(
  "cobweb|--plot cobweb --mu 3.2 --n 2 --square on --critical on --size 96x64"
  "shaded|--plot bifurcation --shade on --color #ff8000 --background #102030 --size 80x60"
  "formula|--formula µ*sin(pi*x)+nu --nu 0.1 --mu-range 0 1.2 --x-range -1 1 --plot lyapunov --size 64x48"
  "tongues|--map circle --plot plane --plane tongues --pattern ABB --t 60 --size 40x40"
  "density|--map tent --plot density --mu 1.9 --t 300 --size 50x70"
)
for row in "${rows[@]}"; do
  name="${row%%|*}"
  read -r -a options <<<"${row#*|}"
  "$vantor" render "${options[@]}" -o "$name.png" || fail "$name: expected the first render to succeed, found $?"
  "$vantor" render --from "$name.png" -o "$name-again.png" ||
    fail "$name: expected render --from to succeed, found status $?"
  cmp -s "$name.png" "$name-again.png" || fail "$name: expected the redrawn file to equal the first byte for byte"
  d=$(differ "$name.png" "$name-again.png")
  [ "$d" = "0" ] || fail "$name: expected the same pixels, found $d differ"
done

# Options over the picture's description: as if given with the first.
"$vantor" render --from shaded.png --mu 3.9 --size 60x40 -o over.png
"$vantor" render --plot bifurcation --shade on --color '#ff8000' --background '#102030' --mu 3.9 --size 60x40 -o direct.png
cmp -s over.png direct.png || fail "expected --from with --mu and --size to equal the render given them all"
[ "$(size over.png)" = 60x40 ] || fail "expected --size to override the picture's size, found $(size over.png)"
"$vantor" render --from cobweb.png --plot bifurcation -o retyped.png
"$vantor" render --plot bifurcation --mu 3.2 --n 2 --square on --critical on --size 96x64 -o retyped-direct.png
cmp -s retyped.png retyped-direct.png || fail "expected --plot over a picture to bring the new type's standard view"

# A session's windows at their frames' sizes; keys left out take their
# defaults, as render's options do.
cat >two.vantor <<'END'
vantor-session 1
front = 2

[window]
frame = 10 20 48 36
vantor-plot 1
map = formula
formula = "\xB5*sin(pi*x)+nu"
nu = 0.1
mu-range = 0 1.2
x-range = -1 1
plot = lyapunov

[window]
frame = 0 0 50 70
vantor-plot 1
map = tent
plot = density
mu = 1.9
t = 300
END
"$vantor" render --session two.vantor --window 2 -o window2.png || fail "expected --session --window 2 to succeed"
cmp -s window2.png density.png || fail "expected window 2 to draw the same file as the render of its values"
"$vantor" render --session two.vantor -o window1.png || fail "expected --session alone to draw window 1"
[ "$(size window1.png)" = 48x36 ] || fail "expected window 1 at its frame's 48x36, found $(size window1.png)"
"$vantor" render --from formula.png --size 48x36 -o formula-48.png
cmp -s window1.png formula-48.png || fail "expected window 1 to draw the formula's picture at 48x36"

# Refusals: status 2, one line naming the option and the problem, nothing written.
convert -size 20x20 xc:red plain.png
printf 'vantor-session 1\n[window]\nframe = 0 0 40 40\nvantor-plot 1\nmu = three\n' >bad.vantor
printf 'vantor-session 2\n' >newer.vantor
head -c 60 shaded.png >cut.png
check() {  # name message render-arguments...
  local name="$1" message="$2"
  shift 2
  rm -rf out && mkdir out
  "$vantor" render "$@" >out.stdout 2>out.stderr
  local got=$?
  [ "$got" = 2 ] || fail "$name: expected status 2, found $got"
  [ "$(wc -l <out.stderr)" = 1 ] || fail "$name: expected one line on stderr, found: $(cat out.stderr)"
  grep -qF -- "$message" out.stderr || fail "$name: expected '$message', found: $(cat out.stderr)"
  [ -z "$(ls -A out)" ] || fail "$name: expected nothing written, found: $(ls -A out)"
}
check "a PNG without a description" "plain.png holds no plot description" --from plain.png -o out/a.png
check "no file" "--from: cannot read" --from missing.png -o out/a.png
check "a file cut short" "cut.png: the PNG file is cut short" --from cut.png -o out/a.png
check "a session as a picture" "not a PNG file" --from two.vantor -o out/a.png
check "a bad session" "bad.vantor: line 5, mu: expected a number" --session bad.vantor -o out/a.png
check "a newer session" "line 1: version 2 of vantor-session" --session newer.vantor -o out/a.png
check "a window beyond the session" "--window: two.vantor has 2 windows, found 3" --session two.vantor --window 3 -o out/a.png
check "a window without a session" "--window: only a session" --window 1 -o out/a.png
check "both starts" "give either --from or --session" --from shaded.png --session two.vantor -o out/a.png
check "another map" "--map: the picture's map stays" --from shaded.png --map tent -o out/a.png
check "omega of a map without it" "--omega: only the circle map" --from shaded.png --omega 0.3 -o out/a.png
check "a pattern outside the plane" "--pattern, --plane" --from shaded.png --pattern AB -o out/a.png

[ "$failures" = 0 ] && echo "render --from: all checks passed"
exit $((failures > 0))
