# A tolerant run that ends with the mouse button held on a title bar
# releases it.
tolerant
down title plot
move 400 300
expect state tracking
