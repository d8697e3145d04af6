# Over a bifurcation plot the status line adds the period and multiplier at
# the µ under the mouse; an Alt-click there and Plot > Analyse Here log the
# period, the cycle, its multiplier and the nearest superstable parameter.

menu "Plot" "Bifurcation"
move map plot 3.2 0.5
expect status contains "  period 2, multiplier 0.1"
move map plot 3.5 0.5
expect status contains "  period 4, multiplier"
move map plot 3.835 0.5
expect status contains "  period 3, multiplier"
move map plot 3.742 0.5
expect status contains "  period 5, multiplier"
move map plot 3.95 0.5
expect status contains "  chaotic"

click option map plot 3.835 0.5
expect text contains "period 3, multiplier"
expect text line -1 "  superstable parameter of period 3: µ = 3.83187405528331556841036277550"
# A plain click still logs the point.
click map plot 3.835 0.5
expect text line -1 "(m,x) = 3.832853025937,0.5"

# At the plot's own µ, the one in its title.
menu "Parameters" "µ and n…"
dialog set "µ =" "3.2"
dialog ok
menu "Plot" "Analyse Here"
expect text line -3 "Analysis at µ = 3.2: period 2, multiplier 0.16"
expect text line -2 "  cycle: 0.5130445095, 0.7994554905"
expect text line -1 "  superstable parameter of period 2: µ = 3.23606797749978969640917366873"

menu "Plot" "Lyapunov Exponent"
move map plot 3.5 0
expect status contains "  period 4, multiplier"
menu "Plot" "Cobweb"
move map plot 0.5 0.5
expect status "x = 0.5  y = 0.5"
