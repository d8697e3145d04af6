# A quit request while a parameter plane computes beside the event loop
# ends the program at once, its workers with it.
menu "Map" "Circle"
menu "Plot" "Parameter Plane"
expect state working
expect work running
quit
expect exit within 2
