# A quit request while the parameter dialog waits for its person ends the
# program at once.
menu "Parameters" "Iterations…"
expect state dialog
quit
expect exit within 2
