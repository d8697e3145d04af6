# A tolerant run that ends with an alert over the formula dialog answers
# the alert, then cancels the dialog.
tolerant
menu "Map" "Formula…"
dialog set "f(x) =" "mu*sinx(x)"
dialog ok
expect alert "f(x): Unknown name 'sinx': did you mean sin, sinh? (column 4).\nmu*sinx(x)\n   ^"
