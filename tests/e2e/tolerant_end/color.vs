# A tolerant run that ends with the colour picker up cancels it.
tolerant
menu "Window" "Background Colour…"
expect color "Choose a Color"
