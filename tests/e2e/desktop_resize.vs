# desktop resizable
# The desktop follows the application window: each new size is the desktop
# at once, and new windows are placed on it. A window that a smaller desktop
# no longer holds (its title bar, zoom box or grow box off the desktop) is
# moved onto it and, where it is larger than the desktop, shrunk to fit.

resize 1200 900
expect desktop 1200 900
expect plot content 2 64 626 688
# The plot near the bottom right corner, the text window off the left edge.
drag title plot to 1100 850
expect plot content 788 861 1412 1485
drag title text by -700 0
expect text content -51 64 40 658

# The plot comes back whole, its frame at the desktop's right and bottom
# edges; the text window's boxes are all on the desktop, so it stays.
resize 1000 800
expect desktop 1000 800
expect plot content 375 175 999 799
expect plot size 624 624
expect text content -51 64 40 658
# Too tall for the desktop: both are shrunk below the menu bar, the text
# window moved wholly onto the desktop.
resize 800 600
expect plot content 175 45 799 599
expect text content 1 45 92 599
resize 640 480
expect desktop 640 480
expect plot content 15 45 639 479
expect text content 1 45 92 479
# Below the smallest application window: 640 x 480 with the menu bar and
# the status line.
resize 500 300
expect desktop 640 458
expect plot content 15 45 639 457
expect plot size 624 412
expect text content 1 45 92 457
# A larger desktop moves and grows nothing back.
resize 1000 700
expect plot content 15 45 639 457

# The shrunk plot is drawn, and its clicks read, at its new size: 400 of
# its 412 rows down lies near the view's bottom (at the old height of 624
# rows it would be y = 0.345).
click title plot
click content plot 600 400
expect text line -1 "(x,y) = 1.007692307692,-0.01796116504854"

# The zoom box fills the desktop of the moment, and leads back to the
# shrunk size.
click zoom plot
expect plot content 3 47 997 697
click zoom plot
expect plot content 15 45 639 457
resize 900 650
click zoom plot
expect plot content 3 47 897 647
