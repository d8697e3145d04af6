# status: 1
# stderr: :5: expected plot picture "wrong_picture.png", found 
snapshot plot wrong_picture.png
key up
expect plot picture wrong_picture.png
