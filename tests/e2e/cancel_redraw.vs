# Command-period stops a long redraw while it runs: with t = 100 and
# n = 32767 a bifurcation diagram takes many seconds, past the one second
# after which a tolerant script presses Command-period. The log says how far
# the redraw went, the status line says so too, and the program is ready
# again.
menu "Plot" "Bifurcation"
menu "Parameters" "Iterations…"
dialog set 1 "100"
dialog ok
expect plot t 100
timeout 1
tolerant
menu "Parameters" "µ and n…"
dialog set "n =" "32767"
dialog ok
expect text contains "Redraw stopped: "
expect status message contains "Redraw stopped: "
expect state idle
expect plot n 32767
expect plot t 100
expect windows plot text
