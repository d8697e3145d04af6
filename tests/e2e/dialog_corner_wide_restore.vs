# Run after dialog_corner_wide_save.vs with its preference store, on a
# smaller desktop: the corner kept there would leave OK and Cancel off this
# one, so the dialog is moved in until the whole of it, title bar and frame
# included, lies on the screen with room below it.

expect preference DataDialogCorner 900 700
menu "Parameters" "Arrow Increment…"
expect "Parameters" content 663 617 1023 747
click content "Parameters" 308 103
expect dialog closed
expect preference DataDialogCorner 663 617
