# A tolerant run that ends with the about box up closes it with Escape.
tolerant
menu "Vantor" "About Vantor"
expect state dialog
