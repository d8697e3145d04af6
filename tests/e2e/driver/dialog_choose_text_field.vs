# status: 1
# stderr: :6: expected field 1 a choice, found a text field
menu "Map" "Circle"
menu "Plot" "Parameter Plane"
menu "Parameters" "Plane…"
dialog choose 1 "the tongues"
