# Help > Vantor Help and F1 show the user guide in a window of its own,
# rendered from Markdown; the program goes on meanwhile. About Vantor is in
# the Help menu too.

menu "Help" "Vantor Help"
expect help open
expect help contains "Vantor User Guide"
expect help contains "Lyapunov Exponent"
expect help contains "µ·x·(1 − x)"
expect help contains "vantor render"
# The plots still answer while the guide is open.
key up
expect plot mu 3.6699456
help close
expect help closed

key f1
expect help contains "Alt+underlined letter"
help close

# F1 with a modifier is no help.
key shift+f1
expect help closed

menu "Help" "About Vantor"
expect windows other plot text
key return
expect windows plot text

# Help > Formula Language shows the language of typed formulas.
menu "Help" "Formula Language"
expect help open
expect help contains "functions of one argument"
expect help contains "did you mean sin"
help close
expect help closed
