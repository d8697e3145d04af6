# Undo and Redo of the front plot's view: each view command is taken back
# and done again, the Edit menu says what, Command-Z and Shift-Command-Z
# are its keys, and a closed plot's history goes with the plot.

expect item "Edit" 1 "Undo" disabled
expect item "Edit" 8 "Redo" disabled

# One of each view command.
menu "Window" "Zoom In"
drag content plot 100 100 to content plot 300 200
expect plot bounds 0.1085014409221902 0.42550432276657063 0.7329971181556196 0.8914985590778098
menu "Window" "View Bounds…"
dialog set 1 "0"
dialog set 2 "2"
dialog set 3 "-1"
dialog set 4 "1"
dialog ok
expect plot bounds 0 2 -1 1
menu "Parameters" "µ and n…"
dialog set 1 "3.2"
dialog set 2 "3"
dialog ok
expect plot mu 3.2
key up
key right
expect plot mu 3.3000000000000003
expect plot n 4
menu "Window" "Standard View"
expect plot bounds -0.05 1.05 -0.05 1.05
menu "Map" "Cubic"
menu "Plot" "Bifurcation"
expect plot type bifurcation
menu "Edit"
expect item "Edit" 1 "Undo Plot Type" enabled
expect item "Edit" 8 "Redo" disabled

# Back through all of them, one step at a time, by menu and by key.
menu "Edit" 1
expect plot type cobweb
expect plot family cubic
menu "Edit" 1
expect plot family logistic
expect plot mu 3.3000000000000003
expect plot n 4
key cmd+z
expect plot bounds 0 2 -1 1
key cmd+z
expect plot n 3
expect plot mu 3.3000000000000003
key cmd+z
expect plot mu 3.2
expect plot title "Logistic Map f=µ*x*(1-x), µ = 3.200000 n = 3"
key cmd+z
expect plot mu 3.5699456
expect plot n 1
key cmd+z
expect plot bounds 0.1085014409221902 0.42550432276657063 0.7329971181556196 0.8914985590778098
key cmd+z
expect plot bounds -0.05 1.05 -0.05 1.05
menu "Edit"
expect item "Edit" 1 "Undo" disabled
expect item "Edit" 8 "Redo Zoom" enabled
# Nothing left: Command-Z does nothing.
key cmd+z
expect plot bounds -0.05 1.05 -0.05 1.05

# Forward again.
key shift+cmd+z
expect plot bounds 0.1085014409221902 0.42550432276657063 0.7329971181556196 0.8914985590778098
menu "Edit" 8
expect plot bounds 0 2 -1 1
menu "Edit"
expect item "Edit" 1 "Undo View Bounds" enabled
expect item "Edit" 8 "Redo µ and n" enabled
# A new command drops what could be redone.
key r
menu "Edit"
expect item "Edit" 1 "Undo Standard View" enabled
expect item "Edit" 8 "Redo" disabled
key shift+cmd+z
expect plot bounds -0.05 1.05 -0.05 1.05
# Shift-Command-R is still Standard View.
key shift+cmd+r
expect plot bounds -0.05 1.05 -0.05 1.05

# A second plot has a history of its own, which goes when it is closed.
menu "File" "New Plot"
expect plots 2
menu "Edit"
expect item "Edit" 1 "Undo" disabled
key down
expect plot mu 3.4699456
click close plot
expect plots 1
menu "Edit"
expect item "Edit" 1 "Undo Standard View" enabled
key cmd+z
expect plot bounds 0 2 -1 1
expect plot mu 3.5699456
