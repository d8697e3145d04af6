# A quit request during the rubber-band drag of Zoom In ends the program at
# once.
menu "Window" "Zoom In"
down content plot 100 100
move content plot 300 200
expect state tracking
quit
expect exit within 2
