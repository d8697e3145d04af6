# A long parameter plane computes beside the event loop. While its work is
# held in progress a menu drops down and closes, another window moves and
# the status line shows how far the work is; released, the plane ends with
# the picture a fresh redraw of it draws.
drag grow plot by -300 -300
expect plot size 394 394
work hold
menu "Map" "Circle"
menu "Plot" "Parameter Plane"
expect work running
expect status progress "0%"
menu "File"
expect work running
key alt+p
expect menu "Plot" "Cobweb"
expect work running
key escape
expect menu none
drag title text by -100 20
expect text content 599 84 924 748
expect work running
expect status progress "0%"
work release
expect work none
expect status progress ""
expect plot plane lyapunov
snapshot plot background_plane.png
menu "Plot" "Bifurcation"
expect plot plane off
menu "Plot" "Parameter Plane"
expect plot picture background_plane.png
