# The formulas applied are kept, newest first, with their ranges and µ;
# formula_recent_restore.vs, run after this with the same preference store,
# finds them in the dialog.

menu "Map" "Formula…"
dialog set "f(x) =" "mu*x*exp(-x)"
dialog set "µ =" "12"
dialog set "x low =" "0"
dialog set "x high =" "6"
dialog set "µ low =" "1"
dialog set "µ high =" "30"
dialog ok
expect plot title "f(x) = mu*x*exp(-x), µ = 12.000000 n = 1"

menu "Map" "Formula…"
expect dialog says "as opened (1 kept)"
dialog set "f(x) =" "exp(-nu*x^2) + mu"
dialog set "µ =" "-0.5"
dialog set "nu =" "6.2"
dialog set "x low =" "-1"
dialog set "x high =" "1"
dialog set "µ low =" "-1"
dialog set "µ high =" "1"
dialog set "critical x =" "0"
dialog ok
expect plot formula "exp(-nu*x^2) + mu"

# A cancelled dialog keeps nothing new.
menu "Map" "Formula…"
dialog set "f(x) =" "x"
dialog cancel

expect preference RecentFormulas "exp(-nu*x^2) + mu" -0.5 6.2 -1 1 -1 1 "0" "mu*x*exp(-x)" 12 0 0 6 1 30 ""
