# Clicks on the parameter dialog's controls reach them as a person's do:
# on OK and Cancel, into a field (which takes the keyboard), and on the OK
# of the read error's sheet, named by the dialog's content or the desktop.

# One row: the buttons stand 90 to 116 down, Cancel 184 to 264 across, OK
# 270 to 346.
menu "Parameters" "Initial Condition…"
dialog set 1 "0.25"
click content "Parameters" 308 103
expect dialog closed
expect plot x0 0.25

menu "Parameters" "Initial Condition…"
dialog set 1 "0.75"
click content "Parameters" 224 103
expect dialog closed
expect plot x0 0.25

# Two rows: the second field is 37 to 59 down; the buttons 115 to 141.
menu "Parameters" "µ and n…"
click content "Parameters" 236 48
key cmd+a
type "9"
click content "Parameters" 308 128
expect dialog closed
expect plot n 9

# The sheet hangs over the top of the dialog's content.
menu "Parameters" "Initial Condition…"
dialog set 1 "?"
click content "Parameters" 308 103
expect sheet "Error reading data (bad format?). Please try again"
click content "Parameters" 311 77
expect sheet none
expect windows plot text
expect plot x0 0.25

# The same OK button by its desktop point.
menu "Parameters" "Initial Condition…"
expect "Parameters" content 332 177 692 307
click 640 280
expect dialog closed
