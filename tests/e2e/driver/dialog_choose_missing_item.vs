# status: 1
# stderr: :6: expected field 4 offering "the tongue", found the items "the exponents", "the tongues"
menu "Map" "Circle"
menu "Plot" "Parameter Plane"
menu "Parameters" "Plane…"
dialog choose 4 "the tongue"
