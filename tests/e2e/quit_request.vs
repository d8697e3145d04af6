# The platform's quit request (closing the application window) ends the
# program like File Quit; here it reaches the idle event loop.
expect windows plot text
quit
expect exit
