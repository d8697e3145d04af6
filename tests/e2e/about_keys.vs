# The about box answers the keyboard as an alert does: Return, Enter,
# Escape and Command-period close it, other keys do nothing; a click
# anywhere on the desktop closes it too.

menu "Vantor" "About Vantor"
expect windows other plot text
key a
key space
expect windows other plot text
key return
expect windows plot text

menu "Vantor" "About Vantor"
key enter
expect windows plot text

menu "Vantor" "About Vantor"
key escape
expect windows plot text

menu "Vantor" "About Vantor"
key cmd+.
expect windows plot text

menu "Vantor" "About Vantor"
click 1000 740
expect windows plot text
