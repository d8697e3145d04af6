#!/usr/bin/env bash
# `vantor render -o FILE.svg` and `-o FILE.pdf`: for each plot type, with
# and without the scale, the SVG read and rasterised by Qt's SVG renderer
# and the PDF checked by pdfinfo and rasterised by pdftoppm, each held
# within a pixel of the PNG of the same options (picture_match); Save
# Picture As…'s SVG and PDF likewise; other endings refused.
set -uo pipefail
vantor="$1"
match="$2"
work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The PDF's page at DPI dots per inch as a PNG of WxH pixels (its page is
# whole points, which may reach a fraction of a point beyond the picture).
# pdftoppm draws it at four times that and each 4 x 4 block is averaged:
# drawn at the picture's own size, poppler resamples an image that fills
# whole pixels by a column at its edge.
pdf_png() {
  pdftoppm -r "$(($3 * 4))" -x 0 -y 0 -W "$(($4 * 4))" -H "$(($5 * 4))" -png -singlefile "$1" "${2%.png}-4x" &&
    convert "${2%.png}-4x.png" -filter box -resize 25% "$2"
}

# check NAME WxH DPI OPTIONS...: the three pictures of the options, compared.
check() {
  local name="$1" size="$2" dpi="$3"
  shift 3
  local w="${size%x*}" h="${size#*x}"
  for kind in png svg pdf; do
    "$vantor" render "$@" --size "$size" --dpi "$dpi" -o "$name.$kind" ||
      { fail "$name: expected render -o $name.$kind to succeed, found status $?"; return; }
  done
  local out
  out=$("$match" "$name.png" "$name.svg" 2>&1) ||
    fail "$name: expected the SVG within a pixel of the PNG, found: $out"
  local info
  info=$(pdfinfo "$name.pdf" 2>&1) || { fail "$name: expected pdfinfo to read the PDF, found: $info"; return; }
  local pages points
  pages=$(echo "$info" | awk '/^Pages:/ {print $2}')
  [ "$pages" = "1" ] || fail "$name: expected a PDF of one page, found '$pages'"
  # The page is the picture at its dpi, in whole points.
  points=$(echo "$info" | awk '/^Page size:/ {print $3 "x" $5}')
  local want
  want=$(awk -v w="$w" -v h="$h" -v d="$dpi" \
    'function r(x) { return int(x + 0.5) } BEGIN { print r(w * 72 / d) "x" r(h * 72 / d) }')
  [ "$points" = "$want" ] || fail "$name: expected a page of ${want} points, found '$points'"
  pdf_png "$name.pdf" "$name-pdf.png" "$dpi" "$w" "$h" || { fail "$name: expected pdftoppm to draw the PDF"; return; }
  out=$("$match" "$name.png" "$name-pdf.png" 2>&1) ||
    fail "$name: expected the PDF within a pixel of the PNG, found: $out"
}

for scale in off on; do
  check "cobweb-$scale" 400x300 96 --plot cobweb --scale "$scale"
  check "bifurcation-$scale" 400x300 96 --plot bifurcation --shade on --critical on --scale "$scale"
  check "density-$scale" 400x300 96 --plot density --scale "$scale"
  check "lyapunov-$scale" 400x300 96 --plot lyapunov --scale "$scale"
  check "plane-$scale" 240x200 96 --plot plane --t 100 --scale "$scale"
  check "tongues-$scale" 240x200 96 --map circle --plot plane --plane tongues --t 100 --scale "$scale"
done
# Printed: lines, points and text twice as thick, the page the same.
check bifurcation-print 800x600 192 --plot bifurcation --t 200 --scale on

# A bifurcation's many points go out as few shapes: its SVG stays near the
# size of the PNG's pixels, not of one element a point.
"$vantor" render --plot bifurcation --t 1000 -o many.svg || fail "expected the dense bifurcation to render"
bytes=$(stat -c %s many.svg)
[ "$bytes" -lt 2000000 ] || fail "expected the dense bifurcation's SVG below 2 MB, found $bytes bytes"

# The SVG and the PDF carry the plot's description, as the PNG does.
grep -q "plot = bifurcation" many.svg || fail "expected the SVG's description to name the plot, found none"
"$vantor" render --plot bifurcation --size 64x64 -o described.pdf || fail "expected a small PDF to render"
pdfinfo -meta described.pdf | grep -q "plot = bifurcation" ||
  fail "expected the PDF's metadata to name the plot, found: $(pdfinfo -meta described.pdf | head -c 300)"

# Endings: case does not matter; another is refused before anything is written.
"$vantor" render --size 64x64 -o upper.SVG && head -c 200 upper.SVG | grep -q "<svg" ||
  fail "expected -o upper.SVG to write SVG"
"$vantor" render --size 64x64 -o upper.Pdf && head -c 5 upper.Pdf | grep -q "%PDF" ||
  fail "expected -o upper.Pdf to write PDF"
for name in fig.jpg fig.svg.txt; do
  "$vantor" render --size 64x64 -o "$name" 2>refused.err
  status=$?
  [ "$status" = "2" ] || fail "-o $name: expected status 2, found $status"
  grep -qx "vantor render: -o: expected a name ending in .png, .svg or .pdf, found '$name'" refused.err ||
    fail "-o $name: expected the one-line refusal, found: $(cat refused.err)"
  [ ! -e "$name" ] || fail "-o $name: expected nothing written, found the file"
done
"$vantor" render --size 64x64 --tile 1/2 -o band.svg 2>refused.err
[ "$?" = "2" ] || fail "--tile with -o band.svg: expected status 2"

# Save Picture As…'s SVG and PDF are render's at the window's size.
QT_QPA_PLATFORM=offscreen VANTOR_SCRIPT_OUT="$work" XDG_CONFIG_HOME="$work/config" \
  "$vantor" --script "$here/save_vector.vs" --desktop 1024x768 --virtual-clock ||
  fail "expected the save script to pass, found status $?"
"$vantor" render --size 694x694 -o window.png
out=$("$match" window.png saved.svg 2>&1) || fail "expected Save Picture's SVG within a pixel of render's PNG, found: $out"
[ ! -e saved.png.pdf ] || fail "expected Save Picture's PDF named saved.pdf, found saved.png.pdf"
pdf_png saved.pdf saved-pdf.png 96 694 694 || fail "expected pdftoppm to draw Save Picture's PDF"
out=$("$match" window.png saved-pdf.png 2>&1) || fail "expected Save Picture's PDF within a pixel of render's PNG, found: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "vector pictures: all passed"
