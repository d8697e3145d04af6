# The status line shows the map coordinates under the mouse in the plot
# type's names while the mouse is over a plot's content, and nothing
# elsewhere; over µ it adds the period and multiplier there.

expect status ""
move content plot 347 347
expect status "x = 0.5  y = 0.5"
move content plot 0 0
expect status "x = -0.05  y = 1.05"
# Neighbouring pixels read differently.
move content plot 348 347
expect status "x = 0.5016  y = 0.5"
move title plot
expect status ""
move 1000 740
expect status ""
move content text 20 20
expect status ""

menu "Plot" "Bifurcation"
move content plot 347 347
expect status "µ = 2  x = 0.5  period 1, multiplier 0"
menu "Plot" "Lyapunov Exponent"
move content plot 347 347
expect status "µ = 2  λ = -2  period 1, multiplier 0"
menu "Plot" "Density"
move content plot 347 347
expect status "x = 0.5  count = 50"
menu "Plot" "Exit Time"
move content plot 347 347
expect status "x = 0.5  steps = 50"
# After a zoom under a still mouse the line follows the new view.
wheel content plot 347 347 1
expect status "x = 0.5  steps = 50"
wheel content plot 0 0 1
move content plot 0 0
expect status "x = 0.06  steps = 90"
