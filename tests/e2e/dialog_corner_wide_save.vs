# desktop 1600x1000
# On a large desktop the dialog is moved near its bottom-right corner and
# confirmed; dialog_corner_wide_restore.vs, run after it with the same
# preference store on a smaller desktop, finds the corner kept.

menu "Parameters" "Arrow Increment…"
drag title "Parameters" by 280 446
expect "Parameters" content 900 700 1260 830
dialog ok
expect preference DataDialogCorner 900 700
