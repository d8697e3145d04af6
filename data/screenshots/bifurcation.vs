# desktop 1280x800
# Makes bifurcation.png, the screenshot the metainfo shows: a bifurcation
# diagram of the logistic map beside the Lyapunov plane of the pattern AB.
#   VANTOR_SCRIPT_OUT=data/screenshots QT_QPA_PLATFORM=offscreen \
#     vantor --script data/screenshots/bifurcation.vs --desktop 1280x800 --virtual-clock
menu "Plot" "Bifurcation"
menu "File" "New Plot"
menu "Plot" "Parameter Plane"
drag grow plot by -268 -268
drag title plot by 700 40
expect plots 2
screenshot bifurcation.png
