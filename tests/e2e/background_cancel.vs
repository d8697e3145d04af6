# Command-period stops a redraw that computes beside the event loop, with
# the log line and status message of a synchronous redraw; held at its
# first look, the stopped redraw has drawn no column. A second, unheld
# redraw is stopped while it works.
menu "Plot" "Bifurcation"
work hold
menu "Parameters" "Iterations…"
dialog set 1 "2000000"
dialog ok
expect work running
key cmd+.
expect work none
expect text line -1 "Redraw stopped: 0 of 694 columns"
expect status message "Redraw stopped: 0 of 694 columns"
work release
menu "Parameters" "µ and n…"
dialog set "n =" "2"
dialog ok
expect state working
key cmd+.
expect text contains "Redraw stopped: "
expect state idle
expect work none
