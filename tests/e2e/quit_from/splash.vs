# A quit request during the splash's pause ends the program at once, not
# when the pause is over (run on the real clock: the pause is three seconds).
expect state working
quit
expect exit within 2
