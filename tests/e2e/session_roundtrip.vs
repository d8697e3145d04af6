# desktop 480x360
# File > Save Session As… and Open Recent: windows of every family and
# plot type, a formula, a plane and the circle map's tongues, shading and
# colours come back with the same titles, places, order and pixels, and
# the title shows no change against the file.

# The logistic map's cobweb in orange on black, µ one step up.
menu "Window" "Map Colour…"
color #ff8000
menu "Window" "Black Background"
key up
# The cosine map's bifurcation diagram, shaded by density.
menu "File" "New Plot"
menu "Map" "Cosine"
menu "Plot" "Bifurcation"
menu "Plot" "Shade by Density"
menu "File" "New Plot"
menu "Map" "Cubic"
menu "Plot" "Density"
menu "File" "New Plot"
menu "Map" "Exponential"
menu "Plot" "Lyapunov Exponent"
menu "File" "New Plot"
menu "Map" "Tangent"
menu "Plot" "Exit Time"
# Short orbits keep the planes quick.
menu "File" "New Plot"
menu "Map" "Tent"
menu "Parameters" "Iterations…"
dialog set 1 "60"
dialog ok
menu "Plot" "Parameter Plane"
menu "File" "New Plot"
menu "Map" "Circle"
menu "Parameters" "Iterations…"
dialog set 1 "60"
dialog ok
menu "Plot" "Parameter Plane"
menu "Parameters" "Plane…"
dialog choose 4 "the tongues"
dialog ok
expect plot plane tongues
menu "File" "New Plot"
menu "Map" "Formula…"
dialog set "f(x) =" "mu*sin(pi*x)"
dialog set "µ high =" "1"
dialog ok
menu "Plot" "Bifurcation"
expect plots 8
expect application title "Untitled* — Vantor"

snapshot plot formula.png
snapshot plot2 tongues.png
snapshot plot3 tent-plane.png
snapshot plot4 tangent-exit.png
snapshot plot5 exponential-lyapunov.png
snapshot plot6 cubic-density.png
snapshot plot7 cosine-shaded.png
snapshot plot8 logistic-cobweb.png

menu "File" "Save Session As…"
expect save "Save Session As" "Vantor session (*.vantor)"
save sessions/lecture
expect application title "lecture.vantor — Vantor"
menu "File"
expect item "Open Recent" 1 "lecture.vantor" enabled

# A change, then the session again: the change is not saved.
menu "File" "Close Window"
key up
expect application title "lecture.vantor* — Vantor"
menu "File" "Open Recent" "lecture.vantor"
expect alert "Do you want to save the changes to lecture.vantor?\nYour changes are lost if you don't save them."
alert other
expect plots 8
expect application title "lecture.vantor — Vantor"
expect plot front
expect plot title "f(x) = mu*sin(pi*x), n= 1 Bifurcation, µ= (0.000000,1.000000)"
expect plot2 title "Circle Map, Ω = 0.618034, f = Ω+x+µsin(2πx)/2π Arnold Tongues, Ω= (0.000000,1.000000) µ= (0.000000,1.000000)"
expect plot3 title "Tent Map, f = µ x<0.5, µ(1-x) x > 0.5 Plane AB, a= (1.000000,2.000000) b= (1.000000,2.000000)"
expect plot4 title "Tangent Map, f=µ*tan(x), µ = 1.000000 n = 1 ExitTime, x= (-3.200000,3.200000)"
expect plot5 title "Exponential Map, f = x*exp(-µ*(1-x)), µ = -2.600000 n = 1 Lyapunov Exp., x= (-4.000000,0.000000)"
expect plot6 title "Cubic Map f = µ*x -x^3, µ = 2.400000 n = 1 Density, x= (-2.000000,2.000000)"
expect plot7 title "Cosine Map, f=µ*cos(x), n= 1 Bifurcation, µ= (0.000000,3.141590)"
expect plot8 title "Logistic Map f=µ*x*(1-x), µ = 3.669946 n = 1"
expect plot content 122 184 408 355
expect plot8 content 2 64 288 350
expect plot picture formula.png
expect plot2 picture tongues.png
expect plot3 picture tent-plane.png
expect plot4 picture tangent-exit.png
expect plot5 picture exponential-lyapunov.png
expect plot6 picture cubic-density.png
expect plot7 picture cosine-shaded.png
expect plot8 picture logistic-cobweb.png
