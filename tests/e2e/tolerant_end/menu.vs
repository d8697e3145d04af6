# A tolerant run that ends with a menu pulled down from the keyboard
# closes it with Escape.
tolerant
key alt+p
expect menu "Plot"
