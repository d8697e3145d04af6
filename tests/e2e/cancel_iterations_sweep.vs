# One Command-period stops the whole of Iterations… on a sweep plot: the
# recomputation of the orbit stops at the t it reached, and the redraw at
# that t, which would run on for a long time, stops at its first look at
# the keyboard instead of waiting for a second press.
menu "Plot" "Bifurcation"
menu "Parameters" "Iterations…"
dialog set 1 "2000000000"
dialog ok
key cmd+.
expect text contains "Iterations stopped: t = "
expect text contains "Redraw stopped: 0 of "
expect status message contains "Redraw stopped: 0 of "
expect state idle
expect windows plot text
