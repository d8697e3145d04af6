# A quit request while an alert is open ends the program at once.
menu "Window" "View Bounds…"
dialog set 1 "3"
dialog ok
expect alert "You must have xmin<xmax and ymin<ymax."
quit
expect exit within 2
