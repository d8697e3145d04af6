# A quit request while a window is dragged by its title bar ends the
# program at once.
down title plot
move 400 300
expect state tracking
quit
expect exit within 2
