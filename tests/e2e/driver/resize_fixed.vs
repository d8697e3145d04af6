# status: 1
# stderr: :4: expected a desktop that follows the window, found one fixed by --desktop
# `--desktop` fixes the desktop's size: a script cannot resize the window.
resize 800 600
