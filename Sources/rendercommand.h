// `vantor render`: one plot drawn without a window, written as PNG and CSV.
// Leaves out: the interactive program (main.cpp).
#pragma once

// Runs the command on the arguments after `render` and returns the exit
// status: 0 written, 1 an output could not be written, 2 bad arguments.
int runRender(int argc, char** argv);
