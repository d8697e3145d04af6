# A command that changes a plot while its redraw computes stops that
# computation and starts the new one: the stopped work leaves nothing in the
# log, and the picture at the end is a fresh redraw's.
drag grow plot by -300 -300
menu "Parameters" "Iterations…"
dialog set 1 "60"
dialog ok
work hold
menu "Plot" "Parameter Plane"
expect work running
menu "Parameters" "Plane…"
dialog set 1 "AABAB"
dialog ok
expect work running
key up
expect work running
expect text lines 12
work release
expect work none
expect text lines 12
expect plot pattern "AABAB"
snapshot plot background_change.png
menu "Plot" "Bifurcation"
menu "Plot" "Parameter Plane"
expect plot picture background_change.png
