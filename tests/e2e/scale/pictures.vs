# Pictures of the same windows at any scale factor (QT_SCALE_FACTOR), for
# compare_blocks.py: points alone, lines, labels and the log's text.
menu "Plot" "Axes"
menu "Plot" "Bifurcation"
snapshot plot bifurcation.png
menu "Plot" "Cobweb"
snapshot plot cobweb.png
menu "Plot" "Axes"
snapshot plot cobweb_axes.png
snapshot text text.png
# A saved picture has one pixel a window coordinate whatever the screen.
menu "File" "Save Picture As…"
save saved.png kind 1
