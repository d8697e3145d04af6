# A quit request during a long redraw (a bifurcation diagram of a very long
# orbit) ends the program at once, not when the drawing is done.
menu "Plot" "Bifurcation"
menu "Parameters" "Iterations…"
dialog set 1 "2000000"
dialog ok
expect state working
quit
expect exit within 2
