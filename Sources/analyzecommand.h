// `vantor analyze`: a family's period-doubling cascade, its superstable
// parameters and Feigenbaum's constants, printed as a table (and CSV).
// Leaves out: the interactive program (main.cpp); the numbers are the
// core's (core/analysis.h).
#pragma once

#include <string>
#include <vector>

struct AnalyzeRequest {
  int family = 0;            // --map's number; 0 with a formula
  std::string formula;       // --formula, Mac Roman
  std::string critical;      // --critical-point
  double nu = 0;             // --nu (formula) or --omega (a family with one)
  bool nuGiven = false;
  double muLow = 0, muHigh = 0;  // --mu-range; the family's range unless given
  bool muRangeGiven = false;
  int periods = 12;          // --periods K: periods 1 to 2^K
  std::string dataPath;      // --data
  bool help = false;
};

// Reads the arguments that follow `analyze`; false with a one-line message.
bool parseAnalyzeArgs(const std::vector<std::string>& args, AnalyzeRequest& request, std::string& error);

// Runs the command on the arguments after `analyze` and returns the exit
// status: 0 the whole cascade found, 1 part of it missing or an output that
// could not be written, 2 bad arguments.
int runAnalyze(int argc, char** argv);

// The usage text of `vantor analyze`.
const char* analyzeUsage();
