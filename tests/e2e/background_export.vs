# Export Data As… of a plane writes its rows beside the event loop with the
# progress shown: Command-period stops it with the log line of a
# synchronous export, and a second export runs to its end.
drag grow plot by -300 -300
menu "Parameters" "Iterations…"
dialog set 1 "60"
dialog ok
menu "Plot" "Parameter Plane"
expect text lines 12
work hold
menu "File" "Export Data As…"
save background/plane.csv
expect work running
expect status progress "0%"
key cmd+.
expect work none
expect status progress ""
expect text line -1 "Export stopped: nothing was written"
work release
menu "File" "Export Data As…"
save background/plane.csv
expect work none
expect text lines 13
