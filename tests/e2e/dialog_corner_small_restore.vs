# desktop 633x458
# Run after dialog_corner_small_save.vs with its preference store: the
# corner kept there lies just inside this desktop's bottom-right corner. The
# dialog is raised until its content ends 20 pixels above the screen's
# bottom (458 - 130 - 20 = 308), and then moved left only as far as its frame
# needs to lie on the screen.

expect preference DataDialogCorner 632 457
menu "Parameters" "Arrow Increment…"
expect "Parameters" content 272 308 632 438
dialog ok
expect dialog closed
expect preference DataDialogCorner 272 308
