# status: 1
# stderr: :4: expected a window system to send the close request through (X11), found none on this platform
# Offscreen there is no window manager whose close request a script could send.
quit window
