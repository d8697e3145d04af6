// Formulas in x, mu and nu: the text is read once into a tree, the tree is
// compiled into register code, and the code is run per step with or without
// the exact derivative with respect to x (forward-mode differentiation: each
// instruction carries its value and its derivative).
//
// Language: numbers (12, .5, 1e-3), + - * / ^ with the usual precedence,
// ^ right-associative and binding tighter than unary minus (-x^2 is
// -(x^2)), parentheses, the names x, mu (also µ), nu, pi, e, and the
// functions sin cos tan asin acos atan sinh cosh tanh exp log ln sqrt abs
// floor ceil (one argument) and min max mod (two).
//
// Where a derivative does not exist (abs at 0, the jumps of floor, ceil and
// mod, the tie of min and max) the right-hand derivative is given, as the
// tent map's built-in slope is the right branch's at 0.5.
//
// Text is Mac Roman, as the dialogs hold it; µ is the byte 0xB5. Columns
// count bytes from 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/doubledouble.h"

namespace formula {

// Formulas longer than this are refused before they are read.
inline constexpr size_t kMaxLength = 9999;
// Parentheses, function calls, unary signs and powers nest at most this deep.
inline constexpr int kMaxDepth = 200;

struct Error {
  std::string problem;  // "unknown name 'sinx'"
  int column = 0;       // from 1; one past the end for a formula cut short
  bool failed() const { return !problem.empty(); }
  // The problem, the column, the formula and a caret under the place.
  std::string describe(const std::string& text) const;
};

enum class Op : uint8_t {
  Add, Sub, Mul, Div, Pow, Neg,
  Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Sqrt, Abs, Floor, Ceil,
  Min, Max, Mod,
};

// Which variables a formula may use.
enum Variables : unsigned { kUsesX = 1, kUsesMu = 2, kUsesNu = 4, kAllVariables = 7 };

// A compiled formula. Registers 0, 1 and 2 hold x, mu and nu, then come the
// constants, then one register per instruction's result. Evaluation writes
// into the program's own registers, so one program serves one caller at a
// time.
class Program {
 public:
  // Reads and compiles text; false with the error when it is not a formula
  // using only the allowed variables.
  bool compile(const std::string& text, Error& error, unsigned allowed = kAllVariables);

  void setParameters(double mu, double nu) {
    regs_[1] = mu;
    regs_[2] = nu;
  }
  double operator()(double x) {
    regs_[0] = x;
    run();
    return regs_[result_];
  }
  // The value and the exact derivative with respect to x at x.
  double withDerivative(double x, double& derivative);

  // The value in another number type T (double-double, dual numbers), with
  // the constants as double-doubles; regs is the caller's, reused between
  // calls. Defined in core/formula/evaluate.h.
  template <class T>
  T evaluate(const T& x, const T& mu, const T& nu, std::vector<T>& regs) const;

  bool empty() const { return regs_.size() <= 3; }
  unsigned variablesUsed() const { return used_; }

 private:
  struct Instruction {
    Op op;
    uint16_t dst;
    uint16_t a;
    uint16_t b;
  };
  void run();

  std::vector<double> regs_ = std::vector<double>(3, 0.0);
  std::vector<double> derivs_;
  std::vector<core::DD> exact_;  // the constants' registers as double-doubles
  std::vector<Instruction> code_;
  uint16_t result_ = 0;
  unsigned used_ = 0;
  friend class Compiler;
};

// The names of the functions and how many arguments each takes.
int arityOf(Op op);

// Applies op as the compiled code does (for folding constants).
double apply(Op op, double a, double b);

}  // namespace formula
