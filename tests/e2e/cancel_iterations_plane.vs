# One Command-period stops the whole of Iterations… on the parameter plane:
# the recomputation of the orbit stops at the t it reached, and the plane at
# that t (t averaged steps a pixel) stops at its first look at the keyboard,
# which comes after the key is up again: the press is carried to it rather
# than seen held.
menu "Parameters" "Iterations…"
dialog set 1 "60"
dialog ok
menu "Plot" "Parameter Plane"
menu "Parameters" "Iterations…"
dialog set 1 "2000000000"
dialog ok
key cmd+.
expect text contains "Iterations stopped: t = "
expect text contains "Plane stopped: "
expect status message contains "Plane stopped: "
expect state idle
expect windows plot text
