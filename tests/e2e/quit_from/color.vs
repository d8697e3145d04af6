# A quit request while the colour picker is open ends the program at once.
menu "Window" "Background Colour…"
expect color "Choose a Color"
quit
expect exit within 2
