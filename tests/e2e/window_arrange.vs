# Window > Tile and Window > Cascade arrange the visible plot windows and
# the text window on the desktop (1024 x 768 below a menu bar of 22),
# front to back, keeping their order; a plot is drawn again at its new size.

menu "File" "New Plot"
menu "File" "New Plot"
expect windows plot plot plot text

# Four windows: a 2 x 2 grid of frames 512 x 373, the front window at the
# top left, each content inside its frame's title bar and one-pixel edge.
menu "Window" "Tile"
expect windows plot plot plot text
expect plot content 1 45 511 394
expect plot2 content 513 45 1023 394
expect plot3 content 1 418 511 767
expect text content 513 418 1023 767
# The front plot reads its clicks at its new size: its last row lies at
# the bottom of the view.
click content plot 255 348
expect text line -1 "(x,y) = 0.5,-0.04684813753582"

# Cascaded: frames of 952 x 674 (the desktop less three steps of 24), the
# back window at the top-left corner, the front one three steps down.
menu "Window" "Cascade"
expect windows plot plot plot text
expect plot content 73 117 1023 767
expect plot2 content 49 93 999 743
expect plot3 content 25 69 975 719
expect text content 1 45 951 695

# A hidden text window is left out: three windows, two in the first row
# and one as wide as the desktop in the second.
click title text
menu "File" "Close Window"
menu "Window" "Tile"
expect plot content 1 45 511 394
expect plot2 content 513 45 1023 394
expect plot3 content 1 418 1023 767
