# File Quit ends the program with status 0; with a change unsaved, once the
# question whether to save it is answered Don't Save (quit_shortcut.vs
# quits with nothing changed, at once).
key up
menu "File" "Quit Vantor"
expect alert "Do you want to save the changes to Untitled?\nYour changes are lost if you don't save them."
alert other
expect exit
