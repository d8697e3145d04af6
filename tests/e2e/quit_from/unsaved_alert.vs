# A quit request while Quit asks whether to save the changes ends the
# program at once, saving nothing.
menu "File" "Save Session As…"
save quit_from/kept
key up
menu "File" "Quit Vantor"
expect alert "Do you want to save the changes to kept.vantor?\nYour changes are lost if you don't save them."
quit
expect exit within 2
