# desktop resizable
# The window opens at the size it had at the end of desktop_size_save.vs,
# and the first windows are placed on that desktop.
expect desktop 700 500
expect plot content 2 64 428 490
