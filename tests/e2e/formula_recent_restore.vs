# Run after formula_recent_save.vs with its preference store: the dialog
# offers the kept formulas, newest first, and picking one fills every field.

menu "Map" "Formula…"
expect dialog field "f(x) =" "exp(-nu*x^2) + mu"
expect dialog says "as opened (2 kept)"
dialog value 2
expect dialog says "2 of 2: mu*x*exp(-x)"
expect dialog field "f(x) =" "mu*x*exp(-x)"
expect dialog field "µ =" "12"
expect dialog field "x high =" "6"
expect dialog field "µ high =" "30"
expect dialog field "nu =" "0"
expect dialog field "critical x =" ""
dialog value 1
expect dialog field "f(x) =" "exp(-nu*x^2) + mu"
expect dialog field "nu =" "6.2"
expect dialog field "critical x =" "0"
dialog value 2
dialog ok
expect plot family formula
expect plot formula "mu*x*exp(-x)"
expect plot bounds 0 6 0 6
expect plot mu 12
# Applying it again moves it to the front, once.
expect preference RecentFormulas "mu*x*exp(-x)" 12 0 0 6 1 30 "" "exp(-nu*x^2) + mu" -0.5 6.2 -1 1 -1 1 "0"
