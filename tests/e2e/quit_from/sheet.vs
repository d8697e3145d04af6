# A quit request while a sheet is shown on a window ends the program at once.
menu "Window" "View Bounds…"
dialog set 2 "abc"
dialog ok
expect sheet "Error reading data (bad format?). Please try again"
quit
expect exit within 2
