# A tolerant run that ends with the save dialog up cancels it.
tolerant
menu "File" "Save Picture As…"
expect save "Save Picture As"
