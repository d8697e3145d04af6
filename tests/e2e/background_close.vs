# Closing a plot window while its redraw computes beside the event loop
# stops the work with the window; the program goes on.
work hold
menu "Plot" "Parameter Plane"
expect work running
expect status progress "0%"
click close plot
expect plots 0
expect work none
expect status progress ""
expect windows text
work release
menu "File" "New Plot"
expect plots 1
expect plot plane off
expect work none
