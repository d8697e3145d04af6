# Vantor > About Vantor shows the splash window: the name, the description,
# the version and the licence in white over the window's blue, and a
# bifurcation diagram in yellow; a click closes it.

menu "Vantor" "About Vantor"
expect windows other plot text
# The version, where the program has always drawn it.
expect front has #ffffff in 10 85 60 105
# The name in large type, the description, the licence line.
expect front has #ffffff in 10 15 130 50
expect front has #ffffff in 10 55 300 78
expect front has #ffffff in 10 320 400 340
# The picture, and the background around it.
expect front has #ffd54a in 20 110 460 300
expect front pixel 5 5 #102450
expect front lacks #ffd54a in 0 0 480 105
click content front 200 200
expect windows plot text
