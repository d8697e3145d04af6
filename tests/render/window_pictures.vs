# The pictures and numbers of the first plot window, for render.sh to hold
# against `vantor render`: a snapshot of every plot type at the window's
# size (694 x 694), then File > Save Picture As… at 2× and Export Data As….
expect plot size 694 694
snapshot plot window-cobweb.png
menu "Plot" "Bifurcation"
snapshot plot window-bifurcation.png
menu "Plot" "Shade by Density"
expect plot shade on
snapshot plot window-bifurcation-shaded.png
menu "Plot" "Shade by Density"
expect plot shade off
menu "Plot" "Density"
snapshot plot window-density.png
menu "Plot" "Lyapunov Exponent"
snapshot plot window-lyapunov.png
menu "Plot" "Exit Time"
snapshot plot window-exit-time.png
menu "File" "Save Picture As…"
expect save "Save Picture As" "PNG image, 1× (*.png)" "PNG image, 2× (*.png)" "PNG image, 4× (*.png)" "SVG drawing (*.svg)" "PDF document (*.pdf)"
save saved-2x kind 2
menu "File" "Export Data As…"
expect save "Export Data As" "CSV table (*.csv)"
save exported.csv
menu "File" "Save Picture As…"
save cancel
expect windows plot text
