# A tolerant run that ends with the plane dialog up cancels it.
tolerant
menu "Parameters" "Plane…"
expect state dialog
