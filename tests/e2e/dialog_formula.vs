# Map > Formula…: the dialog's fields, applying a formula as choosing a
# family does, the checkmark, and bad input that changes nothing.

menu "Map" "Formula…"
expect dialog open
expect dialog rows 8
expect dialog field "f(x) =" "mu*x*(1-x)"
expect dialog field "µ =" "3"
expect dialog field "x low =" "-0.05"
expect dialog field "x high =" "1.05"
expect dialog field "µ low =" "0"
expect dialog field "µ high =" "4"
expect dialog field "critical x =" ""
expect dialog says "none kept yet"
dialog set "f(x) =" "mu*x*(1-x)^2"
dialog set "x low =" "0"
dialog set "x high =" "1"
dialog set "µ high =" "7"
dialog set "critical x =" "1/3"
dialog ok
expect dialog closed
expect plot family formula
expect plot formula "mu*x*(1-x)^2"
expect plot title "f(x) = mu*x*(1-x)^2, µ = 3.000000 n = 1"
expect plot bounds 0 1 0 1
expect plot mu 3
expect text line -1 "Window Bounds: (0,1,0,1)"
menu "Map"
expect checks "Map" "Formula…"
expect plot has #ff0000

# The keys change µ and n as for every family.
key up
expect plot mu 3.1
key right
expect plot title "f(x) = mu*x*(1-x)^2, µ = 3.100000 n = 2"

menu "Plot" "Bifurcation"
expect plot bounds 0 7 0 1
expect plot title "f(x) = mu*x*(1-x)^2, n= 2 Bifurcation, µ= (0.000000,7.000000)"
menu "Plot" "Critical Point"
expect plot has #ffff00

# An unknown name: the alert points at it and nothing changes.
menu "Map" "Formula…"
expect dialog field "f(x) =" "mu*x*(1-x)^2"
expect dialog field "µ high =" "7"
dialog set "f(x) =" "mu*sinx(x)"
dialog ok
expect alert "f(x): Unknown name 'sinx': did you mean sin, sinh? (column 4).\nmu*sinx(x)\n   ^"
alert ok
expect dialog open
# A wrong number of arguments, then a critical point in x.
dialog set "f(x) =" "mu*min(x)"
key return
expect alert "f(x): 'min' takes 2 arguments, found 1 (column 4).\nmu*min(x)\n   ^"
alert ok
dialog set "f(x) =" "mu*sin(pi*x)"
dialog set "critical x =" "x/2"
dialog ok
expect alert "Critical point: 'x' cannot be used here (column 1).\nx/2\n^"
alert ok
# An inverted range and a number that is none.
dialog set "critical x =" ""
dialog set "x low =" "2"
dialog ok
expect alert "The x range must be finite with its low end below its high end."
alert ok
dialog set "x low =" "0"
dialog set "nu =" "abc"
dialog ok
expect alert "nu = 'abc' is not a number."
alert ok
dialog set "f(x) =" ""
dialog set "nu =" "0"
dialog ok
expect alert "f(x): The formula is empty (column 1).\n\n^"
alert ok
dialog cancel
expect dialog closed
expect plot formula "mu*x*(1-x)^2"
expect plot mu 3.1
expect plot n 2
expect plot type bifurcation
expect plot bounds 0 7 0 1

# A built-in family again: the checkmark moves back.
menu "Map" "Logistic"
expect plot family logistic
expect plot formula ""
menu "Map"
expect checks "Map" "Logistic"
