# desktop resizable
# The desktop follows the application window: each new size is the desktop
# at once, new windows are placed on it, and windows that a smaller desktop
# leaves out of reach move back so that their title bars can be grabbed.

resize 1200 900
expect desktop 1200 900
expect plot content 2 64 626 688
# The plot near the bottom right corner, the text window off the left edge.
drag title plot to 1100 850
expect plot content 788 861 1412 1485
drag title text by -700 0
expect text content -51 64 40 658

# Sizes one after the other: the plot keeps 40 pixels of its title bar
# across and comes up until its title bar is 10 pixels above the bottom;
# the text window, reachable all along, stays.
resize 1000 800
expect desktop 1000 800
expect plot content 788 790 1412 1414
expect text content -51 64 40 658
resize 800 600
expect plot content 760 590 1384 1214
resize 640 480
expect desktop 640 480
expect plot content 600 470 1224 1094
# Below the smallest application window: 640 x 480 with the menu bar and
# the status line.
resize 500 300
expect desktop 640 458
expect plot content 600 448 1224 1072
expect text content -51 64 40 658
# A larger desktop moves nothing back.
resize 1000 700
expect plot content 600 448 1224 1072
# The title bar can be grabbed where it was left.
drag title plot by -500 -300
expect plot content 100 148 724 772

# The zoom box fills the desktop of the moment.
click zoom plot
expect plot content 3 47 997 697
resize 900 650
click zoom plot
click zoom plot
expect plot content 3 47 897 647
