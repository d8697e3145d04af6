// Reads double-double operations from standard input, one a line, and
// writes each result: the exact checks of tests/core/doubledouble_exact.py
// compare them with rational arithmetic. Numbers are hexadecimal floats.
//   add|sub|mul|div HI LO HI LO      -> HI LO
//   sqrt|exp|log|sin|cos|atan HI LO  -> HI LO
//   parse TEXT                       -> HI LO
//   format HI LO DIGITS              -> TEXT
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "core/doubledouble.h"

namespace {

core::DD readDD(std::istringstream& in) {
  std::string hi, lo;
  in >> hi >> lo;
  return {std::strtod(hi.c_str(), nullptr), std::strtod(lo.c_str(), nullptr)};
}

void write(core::DD v) { std::printf("%a %a\n", v.hi, v.lo); }

}  // namespace

int main() {
  namespace num = core::num;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op;
    in >> op;
    if (op == "parse") {
      std::string text;
      in >> text;
      core::DD v;
      if (!core::parseDoubleDouble(text, v)) {
        std::printf("refused\n");
        continue;
      }
      write(v);
    } else if (op == "format") {
      const core::DD v = readDD(in);
      int digits = 0;
      in >> digits;
      std::printf("%s\n", core::formatDoubleDouble(v, digits).c_str());
    } else if (op == "add" || op == "sub" || op == "mul" || op == "div") {
      const core::DD a = readDD(in), b = readDD(in);
      write(op == "add" ? a + b : op == "sub" ? a - b : op == "mul" ? a * b : a / b);
    } else {
      const core::DD a = readDD(in);
      if (op == "sqrt") write(num::sqrt(a));
      else if (op == "exp") write(num::exp(a));
      else if (op == "log") write(num::log(a));
      else if (op == "sin") write(num::sin(a));
      else if (op == "cos") write(num::cos(a));
      else if (op == "atan") write(num::atan(a));
      else {
        std::printf("unknown operation %s\n", op.c_str());
        return 2;
      }
    }
    std::fflush(stdout);
  }
  return 0;
}
