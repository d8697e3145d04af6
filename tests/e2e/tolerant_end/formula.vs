# A tolerant run that ends with the formula dialog up cancels it.
tolerant
menu "Map" "Formula…"
dialog set "f(x) =" "mu*x"
expect state dialog
