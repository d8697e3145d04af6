# File > Save Picture As… as SVG and as PDF (the dialog's fourth and fifth
# kinds), for vector.sh to hold against `vantor render` at the window's size;
# the PDF's name is given ending in .png, as the dialog first offers it, and
# is saved ending in .pdf instead.
expect plot size 694 694
menu "File" "Save Picture As…"
expect save "Save Picture As" "PNG image, 1× (*.png)" "PNG image, 2× (*.png)" "PNG image, 4× (*.png)" "SVG drawing (*.svg)" "PDF document (*.pdf)"
save saved kind 4
menu "File" "Save Picture As…"
save saved.png kind 5
expect windows plot text
