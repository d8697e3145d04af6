# After `tolerant` the run goes on where a strict one fails: steps that
# cannot act are skipped, an alert, the colour picker or a menu that no step
# answers is answered, work past the timeout gets Command-period, and a dialog left
# open is cancelled at the end.
tolerant
timeout 2
click close plot7
menu "Edit" "Undo"
dialog ok
alert ok
expect plots 1

# The colour picker is cancelled before the key acts.
menu "Window" "Background Colour…"
key up
expect plot mu 3.6699456
expect plot pixel 5 5 #000000

# The full log's alert is answered and the log erased.
drag grow plot by -1000 -1000
repeat 831 key r
wait 0
expect text lines 1

# A menu pulled down from the keyboard is closed with Escape before the
# click acts.
key option+p
click content plot 20 20
expect text line -1 "(x,y) = 0.5,0.5"
expect menu none

# Work that runs past the timeout gets Command-period, which stops it.
menu "Parameters" "Iterations…"
dialog set 1 "2000000000"
dialog ok
expect text contains "Iterations stopped: t = "
expect state idle

# Left open at the end: cancelled, so that the program can end.
menu "Parameters" "µ and n…"
dialog set 2 "7"
expect dialog open
