// A compiled formula evaluated in another number type than double: the
// double-double of the analysis, or dual numbers over it for a derivative
// with respect to x or to mu. The constants are the double-doubles nearest
// the formula's numbers, pi and e; the operations follow the compiled code's
// (core/formula/program.cpp) in every case it distinguishes.
#pragma once

#include <vector>

#include "core/doubledouble.h"
#include "core/dual.h"
#include "core/formula/formula.h"

namespace formula {

template <class T>
T applyAs(Op op, const T& a, const T& b) {
  using namespace core::num;
  switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
    case Op::Pow: return pow(a, b);
    case Op::Neg: return -a;
    case Op::Sin: return sin(a);
    case Op::Cos: return cos(a);
    case Op::Tan: return tan(a);
    case Op::Asin: return asin(a);
    case Op::Acos: return acos(a);
    case Op::Atan: return atan(a);
    case Op::Sinh: return sinh(a);
    case Op::Cosh: return cosh(a);
    case Op::Tanh: return tanh(a);
    case Op::Exp: return exp(a);
    case Op::Log: return log(a);
    case Op::Sqrt: return sqrt(a);
    case Op::Abs: return fabs(a);
    case Op::Floor: return floor(a);
    case Op::Ceil: return ceil(a);
    case Op::Min: return a < b ? a : (a >= b ? b : a + b);
    case Op::Max: return a > b ? a : (a <= b ? b : a + b);
    case Op::Mod: {
      T r = a - b * floor(a / b);
      if (b > 0 ? r >= b : r <= b) r = T(0);
      return r;
    }
  }
  return T(0);
}

template <class T>
T Program::evaluate(const T& x, const T& mu, const T& nu, std::vector<T>& regs) const {
  regs.resize(regs_.size());
  regs[0] = x;
  regs[1] = mu;
  regs[2] = nu;
  for (size_t k = 3; k < exact_.size(); ++k) regs[k] = core::FromDD<T>::of(exact_[k]);
  for (const Instruction& in : code_) regs[in.dst] = applyAs(in.op, regs[in.a], regs[in.b]);
  return regs[result_];
}

}  // namespace formula
