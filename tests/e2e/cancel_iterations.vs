# Command-period stops a long recomputation of the orbit while it runs: the
# iterations done stay as the new t, the log says so, and the program is
# ready again.
menu "Parameters" "Iterations…"
dialog set 1 "2000000000"
dialog ok
key cmd+.
expect text contains "Iterations stopped: t = "
expect state idle
expect windows plot text
