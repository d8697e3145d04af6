# desktop resizable
# The application window's size when the program ends is remembered
# (desktop_size_restore.vs opens at it). The smaller desktop shrank the
# windows, which the untitled session had at other sizes: Quit asks first.
resize 700 500
expect desktop 700 500
menu "File" "Quit Vantor"
expect alert "Do you want to save the changes to Untitled?\nYour changes are lost if you don't save them."
alert other
expect exit
