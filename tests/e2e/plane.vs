# Plot > Parameter Plane: the Lyapunov plane of the logistic map over its
# classic window, the plane's dialog and its refusals, a click, the circle
# map's tongues, and Command-period during a long plane.

# Short orbits and a smaller window keep the many redraws below quick.
drag grow plot by -300 -300
expect plot size 394 394
menu "Parameters" "Iterations…"
dialog set 1 "60"
dialog ok
menu "Plot" "Parameter Plane"
expect plot plane lyapunov
expect plot bounds 2 4 2 4
expect plot title "Logistic Map f=µ*x*(1-x), Plane AB, a= (2.000000,4.000000) b= (2.000000,4.000000)"
menu "Plot"
expect checks "Plot" "Parameter Plane" "Axes"
expect plot pattern "AB"
expect plot transient 6
expect plot averaged 60
# Chaos in blues top right, order in golds bottom left, no escape grey.
expect plot pixel 340 23 #3070a0 within 40
expect plot pixel 34 352 #f0c850 within 90
expect plot lacks #808080

click content plot 197 197
# a = b = 3 is the first period doubling: an exponent just below zero.
expect text line -1 "(a,b) = 3,3 lambda = -0.04336443412502"

# A rubber band zooms into the plane's upper left quarter.
menu "Window" "Zoom In"
drag content plot 0 0 to content plot 197 197
expect plot bounds 2 3 3 4
expect plot title "Logistic Map f=µ*x*(1-x), Plane AB, a= (2.000000,3.000000) b= (3.000000,4.000000)"

# Escaping orbits (a and b near 5) show the neutral grey.
menu "Window" "View Bounds…"
dialog set 1 "2"
dialog set 2 "5"
dialog set 3 "2"
dialog set 4 "5"
dialog ok
expect plot pixel 386 6 #808080

menu "Parameters" "Plane…"
expect dialog rows 3
expect dialog field 1 "AB"
expect dialog field 2 "6"
expect dialog field 3 "60"
dialog set 1 "ABX"
dialog ok
expect alert "The pattern can have only the letters A and B."
alert ok
expect plot pattern "AB"

menu "Parameters" "Plane…"
dialog set 1 ""
dialog ok
expect alert "The pattern must have at least one letter."
alert ok

menu "Parameters" "Plane…"
dialog set 1 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB"
dialog ok
expect alert "The pattern can have at most 64 letters."
alert ok

menu "Parameters" "Plane…"
dialog set 3 "0"
dialog ok
expect alert "At least one step must be averaged."
alert ok
expect plot averaged 60

menu "Parameters" "Plane…"
dialog set 1 "BBBBBBAAAAAA"
dialog set 2 "20"
dialog ok
expect plot pattern "BBBBBBAAAAAA"
expect plot transient 20
expect plot title "Logistic Map f=µ*x*(1-x), Plane BBBBBBAAAAAA, a= (2.000000,5.000000) b= (2.000000,5.000000)"

# The circle map: its plane, then its tongues over [0, 1] x [0, 1].
menu "Map" "Circle"
expect plot plane lyapunov
expect plot bounds 0 2 0 2
# Its dialog has a fourth row, a choice of what the plane shows.
menu "Parameters" "Plane…"
expect dialog rows 4
expect dialog label 4 " shows="
expect dialog field 4 "the exponents"
# Long enough a transient for the orbit to lock on its cycle.
dialog set 2 "100"
dialog choose 4 "the tongues"
expect dialog field 4 "the tongues"
expect dialog field 2 "100"
dialog ok
expect plot plane tongues
expect plot transient 100
expect plot bounds 0 1 0 1
expect plot title "Circle Map, Ω = 0.618034, f = Ω+x+µsin(2πx)/2π Arnold Tongues, Ω= (0.000000,1.000000) µ= (0.000000,1.000000)"
click map plot 0.5 0.9
expect text contains "rotation = 0.5\n"
# The dialog shows the plane's choice when it opens; Cancel keeps it, and
# the choice goes back to the exponents and their view, and again to the
# tongues, Return pressing OK.
menu "Parameters" "Plane…"
expect dialog field 4 "the tongues"
dialog choose "shows=" "the exponents"
dialog cancel
expect plot plane tongues
menu "Parameters" "Plane…"
expect dialog field 4 "the tongues"
dialog choose "shows=" "the exponents"
key return
expect dialog closed
expect plot plane lyapunov
expect plot bounds 0 2 0 2
menu "Parameters" "Plane…"
expect dialog field 4 "the exponents"
expect dialog field 1 "BBBBBBAAAAAA"
dialog choose 4 "the tongues"
key return
expect plot plane tongues
expect plot bounds 0 1 0 1

# The picture and the numbers leave as those of the other plot types.
menu "Edit" "Copy"
expect clipboard image 394 394
menu "File" "Export Data As…"
save plane-tongues.csv
menu "File" "Save Picture As…"
save plane-tongues.png

# Another plot type and back: the plane keeps its settings.
menu "Plot" "Bifurcation"
expect plot plane off
menu "Plot" "Parameter Plane"
expect plot plane tongues

# Two billion averaged steps a point: only Command-period ends the redraw.
menu "Parameters" "Plane…"
dialog set 3 "2000000000"
dialog ok
key cmd+.
expect text contains "Plane stopped: "
expect state idle
