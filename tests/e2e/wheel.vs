# The mouse wheel zooms the front plot about the point under the mouse, a
# notch at a time, refuses views that cannot be shown, and each notch is one
# step of Undo.

# In by a notch at a point: that point stays under the mouse.
wheel content plot 347 347 1
expect plot bounds 0.06 0.94 0.06 0.94
expect plot dh 788.6363636363636
move content plot 347 347
expect status "x = 0.5  y = 0.5"
wheel content plot 100 600 1
expect plot bounds 0.08536023054755038 0.7893602305475506 0.08383861671469733 0.7878386167146975
expect plot dh 985.7954545454545
# A wild turn is still one notch.
wheel content plot 347 347 500
expect plot dh 1232.2443181818182
wheel content plot 347 347 -30000
expect plot dh 985.7954545454545
# Over the title bar or the text window nothing zooms.
wheel title plot 3
wheel content text 50 50 3
expect plot dh 985.7954545454545
# Each notch was one step.
menu "Edit"
expect item "Edit" 1 "Undo Zoom" enabled
repeat 4 key cmd+z
expect plot bounds -0.05 1.05 -0.05 1.05
key cmd+z
expect plot bounds -0.05 1.05 -0.05 1.05

# At the edge of what can be shown the notch is refused, as the rubber band's zoom is.
menu "Window" "View Bounds…"
dialog set 1 "-8e307"
dialog set 2 "8e307"
dialog set 3 "0"
dialog set 4 "1"
dialog ok
wheel content plot 347 347 -1
expect plot bounds -8e307 8e307 0 1
expect text line -1 "Zoom ignored: the view would be too small or too large to show"
menu "Edit"
expect item "Edit" 1 "Undo View Bounds" enabled
