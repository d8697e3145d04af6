# The menus from the keyboard: Alt with a title's underlined letter pulls
# the menu down with its first item highlighted, the arrow keys move within
# it and along the bar (from the last menu round to the first), an item's
# letter or Return chooses, Escape closes; F10 pulls the first menu down.

key alt+p
expect menu "Plot" "Cobweb"
key down
expect menu "Plot" "Bifurcation"
key return
expect menu none
expect plot type bifurcation

# An item's underlined letter chooses it.
key alt+p
expect menu "Plot" "Cobweb"
key d
expect menu none
expect plot type density
# The program brings its checkmarks up to date as for the mouse.
key alt+p
key escape
expect checks "Plot" "Density" "Axes"

key f10
expect menu "Vantor" "About Vantor"
key right
expect menu "File" "New Plot"
key left
key left
expect menu "Help" "Vantor Help"
key right
expect menu "Vantor" "About Vantor"
key escape
expect menu none
expect plots 1

# Alt+A is Parameters (P belongs to Plot); Alt+F then N makes a new plot.
key alt+a
expect menu "Parameters" "µ and n…"
key escape
expect menu none
key alt+f
key n
expect plots 2

# Alt with a letter no title has is an ordinary key: nothing opens.
key alt+z
expect menu none
expect state idle

# A modal dialog keeps the menus shut: Alt+F and F10 neither open a menu
# nor type into the field.
menu "Parameters" "µ and n…"
expect dialog field 1 "3.5699456"
key alt+f
key f10
expect dialog field 1 "3.5699456"
expect menu none
key escape
expect dialog closed
