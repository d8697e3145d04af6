# desktop 640x760
# A desktop barely taller than wide: the plot's square leaves the text
# window 40 pixels and more below it on the desktop.
expect plot content 2 64 632 694
expect text content 2 719 592 765
expect windows plot text
