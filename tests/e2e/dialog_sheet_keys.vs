# The read error's sheet on the parameter dialog answers the keyboard as
# an alert does: Return, Enter, Escape and Command-period each press its
# only button, OK, which closes the dialog under it.

menu "Parameters" "Initial Condition…"
dialog set 1 "?"
dialog ok
expect sheet "Error reading data (bad format?). Please try again"
key return
expect sheet none
expect windows plot text

menu "Parameters" "Initial Condition…"
dialog set 1 "?"
key return
expect sheet "Error reading data (bad format?). Please try again"
key enter
expect sheet none
expect windows plot text

menu "Parameters" "Initial Condition…"
dialog set 1 "?"
key return
key escape
expect sheet none
expect windows plot text

menu "Parameters" "Initial Condition…"
dialog set 1 "?"
key return
key cmd+.
expect sheet none
expect windows plot text
expect plot x0 0.5
