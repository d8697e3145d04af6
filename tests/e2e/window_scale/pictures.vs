# A plot window with Show Scale on shows the picture `vantor render --scale
# on` draws of the same plot at the same size (run.sh renders them first),
# and its clicks, status line and zoom drags map the plot inside the frame.

# One 360 x 300 window; the scale for every plot type of the table.
drag grow plot by -334 -394
expect plot size 360 300
menu "Plot" "Show Scale"
expect plot scale on
expect plot picture render-cobweb.png

# The clipboard has the window's picture, without the outline a picture
# without the scale gets: run.sh holds it to render's and Save Picture's.
menu "Edit" "Copy"
expect clipboard image 360 300
expect clipboard pixel 0 0 #ffffff
expect clipboard pixel 359 299 #ffffff
clipboard save copied-cobweb.png
menu "File" "Save Picture As…"
save saved-cobweb kind 1

menu "Window" "View Bounds…"
dialog set 1 "0.2"
dialog set 2 "0.6"
dialog set 3 "0.3"
dialog set 4 "0.5"
dialog ok
expect plot bounds 0.2 0.6 0.3 0.5
expect plot picture render-zoomed.png

menu "Plot" "Bifurcation"
expect plot picture render-bifurcation.png
menu "Window" "View Bounds…"
dialog set 1 "-2"
dialog set 2 "-0.5"
dialog set 3 "-0.6"
dialog set 4 "1.5"
dialog ok
expect plot bounds -2 -0.5 -0.6 1.5
expect plot picture render-negative.png

menu "Plot" "Lyapunov Exponent"
expect plot picture render-lyapunov.png
menu "Plot" "Parameter Plane"
expect plot plane lyapunov
expect plot picture render-plane.png

menu "Map" "Circle"
menu "Parameters" "Plane…"
dialog choose "shows=" "the tongues"
dialog ok
expect plot plane tongues
expect plot picture render-tongues.png

# Pixels to values. With the view [0, 3] x [0, 2] the frame lies just
# outside the plot: columns 46 and 347, rows 7 and 261, so the plot is the
# 300 x 253 pixels from (47, 8). A pixel (h, v) of the window is then the
# point x = (h - 47) * 3 / 300, y = 2 - (v - 8) * 2 / 253.
menu "Map" "Logistic"
menu "Plot" "Cobweb"
menu "Window" "View Bounds…"
dialog set 1 "0"
dialog set 2 "3"
dialog set 3 "0"
dialog set 4 "2"
dialog ok
expect plot pixel 46 100 #000000
expect plot pixel 47 100 #ffffff
expect plot pixel 347 100 #000000
expect plot pixel 346 100 #ffffff
expect plot pixel 300 7 #000000
expect plot pixel 300 8 #ffffff
expect plot pixel 300 261 #000000
expect plot pixel 300 260 #ffffff
expect plot dh 100
expect plot dv 126.5

# (170, 58): x = 123 / 100, y = 2 - 50 / 126.5.
move content plot 170 58
expect status "x = 1.23  y = 1.6047"
click content plot 170 58
expect text line -1 "(x,y) = 1.23,1.604743083004"
expect plot x0 1.23
# On the scale there is no point of the plot: nothing shows, a click is
# nothing.
move content plot 20 100
expect status ""
click content plot 20 100
expect text line -1 "(x,y) = 1.23,1.604743083004"
expect plot x0 1.23

# Over a bifurcation plot of the same view the same pixel is µ = 1.23 for
# the status line and an Alt-click's analysis.
menu "Plot" "Bifurcation"
menu "Window" "View Bounds…"
dialog set 1 "0"
dialog set 2 "3"
dialog set 3 "0"
dialog set 4 "2"
dialog ok
move content plot 170 58
expect status contains "µ = 1.23  x = 1.6047  "
click option content plot 170 58
expect text contains "Analysis at µ = 1.23: "

# A zoom drag from (97, 28) to (197, 128): x from 0.5 to 1.5, y from
# 2 - 120 / 126.5 to 2 - 20 / 126.5.
menu "Window" "Zoom In"
drag content plot 97 28 to content plot 197 128
expect plot bounds 0.5 1.5 1.0513833992094863 1.841897233201581
menu "Edit" 1
expect plot bounds 0 3 0 2
expect plot dh 100

# The wheel zooms about the point under the mouse: (197, 134) is x = 1.5,
# y = 2 - 126 / 126.5, and each bound comes that point's way by a fifth.
wheel content plot 197 134 1
expect plot bounds 0.3 2.7 0.20079051383399205 1.8007905138339921
menu "Edit" 1
expect plot bounds 0 3 0 2

# Without the scale the plot has the whole content again: 360 pixels for 3.
menu "Plot" "Show Scale"
expect plot scale off
expect plot dh 120
expect plot dv 150
click content plot 150 60
expect text line -1 "(m,x) = 1.25,1.6"
