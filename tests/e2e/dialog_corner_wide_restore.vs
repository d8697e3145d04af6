# Run after dialog_corner_wide_save.vs with its preference store, on a
# smaller desktop: the corner kept there would leave OK and Cancel off this
# one, so the dialog is moved in until the whole of it, title bar and frame
# included, lies on the screen, its content ending 20 pixels above the
# screen's bottom.

expect preference DataDialogCorner 900 700
menu "Parameters" "Arrow Increment…"
expect "Parameters" content 663 618 1023 748
click content "Parameters" 308 103
expect dialog closed
expect preference DataDialogCorner 663 618
