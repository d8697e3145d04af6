# status: 1
# stderr: :6: expected field "shows=" a text field, found a choice
menu "Map" "Circle"
menu "Plot" "Parameter Plane"
menu "Parameters" "Plane…"
dialog set "shows=" "1"
