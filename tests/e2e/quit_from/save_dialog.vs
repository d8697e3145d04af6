# A quit request while the save dialog is open ends the program at once.
menu "File" "Save Picture As…"
expect state save
quit
expect exit within 2
