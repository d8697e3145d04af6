# Unsaved changes: the application window's title marks them; Open
# Session… and Quit ask whether to save them (Save, Don't Save, Cancel);
# Save Session writes without asking once the session has a file; files
# that cannot be opened leave the windows as they were, with an alert
# naming the file and the first problem; a picture Vantor wrote opens as a
# one-window session.
expect application title "Vantor"
key up
expect application title "Untitled* — Vantor"

# Cancel: nothing opens, the change stays.
menu "File" "Open Session…"
expect alert "Do you want to save the changes to Untitled?\nYour changes are lost if you don't save them."
alert cancel
expect state idle
expect plot mu 3.6699456
expect application title "Untitled* — Vantor"

# Save asks where, saves, and the open dialog follows.
key cmd+o
expect alert "Do you want to save the changes to Untitled?\nYour changes are lost if you don't save them."
alert ok
expect save "Save Session As" "Vantor session (*.vantor)"
save unsaved/first
expect save "Open Session" "Sessions and pictures (*.vantor *.png)"
open cancel
expect application title "first.vantor — Vantor"

# With a file, Save Session writes to it at once.
key up
expect application title "first.vantor* — Vantor"
key cmd+s
expect state idle
expect application title "first.vantor — Vantor"
menu "File" "Save Session As…"
save cancel
expect application title "first.vantor — Vantor"

# A session that cannot be written keeps the file and the title, and says why.
key up
menu "File" "Save Session As…"
save unsaved/folder.vantor/inner
expect application title "inner.vantor — Vantor"
key down
menu "File" "Save Session As…"
save unsaved/folder
expect alert contains "The session could not be saved: cannot write "
expect alert contains "folder.vantor: Is a directory"
alert ok
expect application title "inner.vantor* — Vantor"
key cmd+s
expect application title "inner.vantor — Vantor"

# Files that do not open change nothing.
key cmd+o
open data/newer.vantor
expect alert "The session newer.vantor could not be opened: line 1: version 2 of vantor-session; this program reads 1"
alert ok
key cmd+o
open data/unknown-key.vantor
expect alert "The session unknown-key.vantor could not be opened: line 8, colour: unknown key"
alert ok
key cmd+o
open data/bad-formula.vantor
expect alert "The session bad-formula.vantor could not be opened: line 7, formula: f(x): The '(' of 'sin' is not closed (column 9)."
alert ok
key cmd+o
open data/nan-frame.vantor
expect alert "The session nan-frame.vantor could not be opened: line 3, frame: expected LEFT TOP WIDTH HEIGHT, whole numbers (1 to 100000), found 'nan'"
alert ok
key cmd+o
open data/four-colours.png
expect alert "The session four-colours.png could not be opened: the picture holds no plot description"
alert ok
expect plots 1
expect plot mu 3.7699456
expect application title "inner.vantor — Vantor"

# A picture from `vantor render` opens as its plot, in a window its size.
key cmd+o
open data/tent-density.png
expect plots 1
expect plot family tent
expect plot type density
expect plot mu 1.9
expect plot size 120 90
expect application title "Vantor"

# Quit asks too: Cancel keeps the program, Don't Save ends it.
key down
menu "File" "Quit Vantor"
expect alert "Do you want to save the changes to Untitled?\nYour changes are lost if you don't save them."
alert cancel
expect plots 1
key cmd+q
expect alert "Do you want to save the changes to Untitled?\nYour changes are lost if you don't save them."
alert other
expect exit
