# A quit request while a menu is pulled down (the button held on its
# title) ends the program at once.
down 70 11
expect state menu
quit
expect exit within 2
