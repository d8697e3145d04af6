# A tolerant run that ends with an alert up answers it.
tolerant
menu "Window" "View Bounds…"
dialog set 1 "3"
dialog ok
expect alert "You must have xmin<xmax and ymin<ymax."
