# The dialog is moved low and right and confirmed;
# dialog_corner_small_restore.vs, run after it with the same preference
# store on a much smaller desktop, finds the corner kept.

menu "Parameters" "Arrow Increment…"
drag title "Parameters" by 300 280
expect "Parameters" content 632 457 992 587
dialog ok
expect preference DataDialogCorner 632 457
