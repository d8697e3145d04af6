# A bifurcation plot zoomed past doubles: View Bounds… takes bounds of 32
# digits 2e-27 apart around the accumulation point µ∞ = 3.56994567187094490…
# (one double holds both), and the title, the log, the dialog and the status
# line show the digits that tell them apart; the wheel zooms on in
# double-double about the mouse, and undo brings the deep view back.

# A 500 x 500 plot: the middle column is µ's middle.
drag grow plot by -194 -194
expect plot size 500 500
menu "Plot" "Bifurcation"
menu "Window" "View Bounds…"
dialog set 1 "3.5699456718709449018420051513855"
dialog set 2 "3.5699456718709449018420051533855"
dialog set 3 "0.3"
dialog set 4 "0.9"
dialog ok
expect plot title "Logistic Map f=µ*x*(1-x), n= 1 Bifurcation, µ= (3.5699456718709449018420051513855,3.5699456718709449018420051533855)"
expect text line -1 "Window Bounds: (3.5699456718709449018420051513855,3.5699456718709449018420051533855,0.3,0.9)"
# Every column draws its orbit, the last ones too.
expect plot has #0000ff in 490 0 500 500

# The dialog shows the bounds as deep as they are; OK with them as shown
# keeps them.
menu "Window" "View Bounds…"
expect dialog field 1 "3.5699456718709449018420051513855"
expect dialog field 2 "3.5699456718709449018420051533855"
dialog ok
expect plot title "Logistic Map f=µ*x*(1-x), n= 1 Bifurcation, µ= (3.5699456718709449018420051513855,3.5699456718709449018420051533855)"

move content plot 250 250
expect status "µ = 3.5699456718709449018420051523855  x = 0.6  no period found"

# One notch in: 1.6e-27 wide about the mouse.
wheel content plot 250 250 1
expect plot title "Logistic Map f=µ*x*(1-x), n= 1 Bifurcation, µ= (3.5699456718709449018420051515855,3.5699456718709449018420051531855)"
menu "Edit" 1
expect plot title "Logistic Map f=µ*x*(1-x), n= 1 Bifurcation, µ= (3.5699456718709449018420051513855,3.5699456718709449018420051533855)"

# The rubber band's corners in double-double: pixels 100 and 300 of 500.
menu "Window" "Zoom In"
drag content plot 100 100 to content plot 300 200
expect plot title "Logistic Map f=µ*x*(1-x), n= 1 Bifurcation, µ= (3.56994567187094490184200515178551,3.56994567187094490184200515258550)"
menu "Edit" 1

# Closer than about 1e-28 of µ is refused.
menu "Window" "View Bounds…"
dialog set 2 "3.5699456718709449018420051513856"
dialog ok
expect alert "These bounds are too close together or too far apart to show."
alert ok
expect plot title "Logistic Map f=µ*x*(1-x), n= 1 Bifurcation, µ= (3.5699456718709449018420051513855,3.5699456718709449018420051533855)"
