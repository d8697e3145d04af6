#!/usr/bin/env bash
# Plot windows with Show Scale on against `vantor render --scale on`: the
# pictures of a table of plots are rendered first, then pictures.vs shows
# the same plots in a 360 x 300 window and expects its pixels to be those
# files'; last, its clipboard and its Save Picture at 1x against them.
set -uo pipefail
vantor="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# name and render options, each with the scale on at the window's size
while read -r name options; do
  # shellcheck disable=SC2086
  "$vantor" render --scale on --size 360x300 $options -o "render-$name.png" ||
    fail "expected render of $name ($options) to succeed, found status $?"
done <<'TABLE'
cobweb
bifurcation --plot bifurcation
lyapunov --plot lyapunov
plane --plot plane
zoomed --bounds 0.2 0.6 0.3 0.5
negative --plot bifurcation --bounds -2 -0.5 -0.6 1.5
tongues --map circle --plot plane --plane tongues
TABLE

QT_QPA_PLATFORM=offscreen VANTOR_SCRIPT_OUT="$work" XDG_CONFIG_HOME="$work/config" \
  "$vantor" --script "$here/pictures.vs" --desktop 1024x768 --virtual-clock ||
  fail "expected pictures.vs to pass, found status $?"

# Pixels that differ between two pictures (alpha left out), or a message.
differ() {
  compare -metric AE -alpha off "$1" "$2" null: 2>&1 | cut -d' ' -f1
}
d=$(differ copied-cobweb.png render-cobweb.png)
[ "$d" = "0" ] || fail "expected the copied picture with the scale to equal render's, found $d pixels differ"
d=$(differ saved-cobweb.png copied-cobweb.png)
[ "$d" = "0" ] || fail "expected Save Picture at 1x to equal the copied picture, found $d pixels differ"

[ "$failures" = 0 ] || exit 1
echo "window scale: passed"
