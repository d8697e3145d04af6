# File > Save Picture As… as SVG and as PDF (the dialog's fourth and fifth
# kinds), for vector.sh to hold against `vantor render` at the window's size.
expect plot size 694 694
menu "File" "Save Picture As…"
expect save "Save Picture As" "PNG image, 1× (*.png)" "PNG image, 2× (*.png)" "PNG image, 4× (*.png)" "SVG drawing (*.svg)" "PDF document (*.pdf)"
save saved kind 4
menu "File" "Save Picture As…"
save saved kind 5
expect windows plot text
