# Command-period stops a long redraw while it runs: what was drawn stays,
# the log says how far it went, and the program is ready again.
menu "Plot" "Bifurcation"
menu "Parameters" "Iterations…"
dialog set 1 "2000000000"
dialog ok
key cmd+.
expect text contains "Iterations stopped: t = "
key cmd+.
expect text contains "Redraw stopped: "
expect state idle
expect windows plot text
