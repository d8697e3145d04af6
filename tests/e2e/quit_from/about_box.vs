# A quit request while the about box is open ends the program at once.
menu "Vantor" "About Vantor"
expect windows other plot text
quit
expect exit within 2
