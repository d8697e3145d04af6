# desktop resizable
# The application window's size when the program ends is remembered
# (desktop_size_restore.vs opens at it).
resize 700 500
expect desktop 700 500
menu "File" "Quit Vantor"
expect exit
