// Running compiled formulas: one switch per instruction over the register
// file, and the same walk carrying derivatives for the Lyapunov exponent.
#include <cmath>

#include "formula.h"

namespace formula {

namespace {

// a mod b with the sign of b, as x - floor(x) is for b = 1; a result that
// rounds to b itself is 0, the same point of the circle.
inline double modulo(double a, double b) {
  double r = a - b * std::floor(a / b);
  if (b > 0 ? r >= b : r <= b) r = 0;
  return r;
}

}  // namespace

// Inlined into the loop of run(), so that the switch is one jump table.
static inline __attribute__((always_inline)) double applyInline(Op op, double a, double b) {
  switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
    case Op::Pow: return std::pow(a, b);
    case Op::Neg: return -a;
    case Op::Sin: return std::sin(a);
    case Op::Cos: return std::cos(a);
    case Op::Tan: return std::tan(a);
    case Op::Asin: return std::asin(a);
    case Op::Acos: return std::acos(a);
    case Op::Atan: return std::atan(a);
    case Op::Sinh: return std::sinh(a);
    case Op::Cosh: return std::cosh(a);
    case Op::Tanh: return std::tanh(a);
    case Op::Exp: return std::exp(a);
    case Op::Log: return std::log(a);
    case Op::Sqrt: return std::sqrt(a);
    case Op::Abs: return std::fabs(a);
    case Op::Floor: return std::floor(a);
    case Op::Ceil: return std::ceil(a);
    // Not-a-number in either argument gives not-a-number, unlike fmin.
    case Op::Min: return a < b ? a : (a >= b ? b : a + b);
    case Op::Max: return a > b ? a : (a <= b ? b : a + b);
    case Op::Mod: return modulo(a, b);
  }
  return 0;
}

double apply(Op op, double a, double b) { return applyInline(op, a, b); }

// Each instruction jumps straight to the next one's code (GCC's labels as
// values): one indirect jump per instruction, each predicted on its own,
// where a loop around one switch shares a single jump among all of them.
void Program::run() {
  double* r = regs_.data();
  const Instruction* in = code_.data();
  const Instruction* const end = in + code_.size();
  if (in == end) return;
  static void* const kCode[] = {
      &&add,  &&sub,  &&mul,  &&div,  &&pow,  &&neg,   &&sin,  &&cos, &&tan, &&asin, &&acos, &&atan,
      &&sinh, &&cosh, &&tanh, &&exp,  &&log,  &&sqrt,  &&abs,  &&floor, &&ceil, &&min, &&max,  &&mod,
  };
  static_assert(sizeof kCode / sizeof kCode[0] == size_t(Op::Mod) + 1, "one label per operation, in Op's order");
#define VANTOR_NEXT                   \
  if (++in == end) return;            \
  goto* kCode[static_cast<int>(in->op)]
#define VANTOR_OP(label, op)                                        \
  label:                                                            \
  r[in->dst] = applyInline(Op::op, r[in->a], r[in->b]);             \
  VANTOR_NEXT;
  goto* kCode[static_cast<int>(in->op)];
  VANTOR_OP(add, Add)
  VANTOR_OP(sub, Sub)
  VANTOR_OP(mul, Mul)
  VANTOR_OP(div, Div)
  VANTOR_OP(pow, Pow)
  VANTOR_OP(neg, Neg)
  VANTOR_OP(sin, Sin)
  VANTOR_OP(cos, Cos)
  VANTOR_OP(tan, Tan)
  VANTOR_OP(asin, Asin)
  VANTOR_OP(acos, Acos)
  VANTOR_OP(atan, Atan)
  VANTOR_OP(sinh, Sinh)
  VANTOR_OP(cosh, Cosh)
  VANTOR_OP(tanh, Tanh)
  VANTOR_OP(exp, Exp)
  VANTOR_OP(log, Log)
  VANTOR_OP(sqrt, Sqrt)
  VANTOR_OP(abs, Abs)
  VANTOR_OP(floor, Floor)
  VANTOR_OP(ceil, Ceil)
  VANTOR_OP(min, Min)
  VANTOR_OP(max, Max)
  VANTOR_OP(mod, Mod)
#undef VANTOR_OP
#undef VANTOR_NEXT
}

double Program::withDerivative(double x, double& derivative) {
  double* r = regs_.data();
  double* d = derivs_.data();
  r[0] = x;
  d[0] = 1;  // mu, nu and the constants keep derivative 0
  // A zero derivative term is left out rather than multiplied, so that an
  // infinite or undefined value that x does not reach stays out of it.
  auto times = [](double dv, double factor) { return dv == 0 ? 0.0 : dv * factor; };
  for (const Instruction& in : code_) {
    const double a = r[in.a];
    const double b = r[in.b];
    const double da = d[in.a];
    const double db = d[in.b];
    const double v = apply(in.op, a, b);
    double dv = 0;
    switch (in.op) {
      case Op::Add: dv = da + db; break;
      case Op::Sub: dv = da - db; break;
      case Op::Mul: dv = times(da, b) + times(db, a); break;
      case Op::Div: dv = (da - times(db, v)) / b; break;
      case Op::Pow:
        dv = times(da, b * std::pow(a, b - 1)) + times(db, v * std::log(a));
        break;
      case Op::Neg: dv = -da; break;
      case Op::Sin: dv = times(da, std::cos(a)); break;
      case Op::Cos: dv = times(da, -std::sin(a)); break;
      case Op::Tan: dv = da == 0 ? 0.0 : da / (std::cos(a) * std::cos(a)); break;
      case Op::Asin: dv = da == 0 ? 0.0 : da / std::sqrt(1 - a * a); break;
      case Op::Acos: dv = da == 0 ? 0.0 : -da / std::sqrt(1 - a * a); break;
      case Op::Atan: dv = da / (1 + a * a); break;
      case Op::Sinh: dv = times(da, std::cosh(a)); break;
      case Op::Cosh: dv = times(da, std::sinh(a)); break;
      case Op::Tanh: dv = times(da, 1 - v * v); break;
      case Op::Exp: dv = times(da, v); break;
      case Op::Log: dv = da == 0 ? 0.0 : da / a; break;
      case Op::Sqrt: dv = da == 0 ? 0.0 : da / (2 * v); break;
      // The right-hand derivative at 0, at a jump and at a tie.
      case Op::Abs: dv = a < 0 ? -da : da; break;
      case Op::Floor:
      case Op::Ceil: dv = 0; break;
      case Op::Min: dv = a < b ? da : (b < a ? db : std::fmin(da, db)); break;
      case Op::Max: dv = a > b ? da : (b > a ? db : std::fmax(da, db)); break;
      case Op::Mod: dv = da - times(db, std::floor(a / b)); break;
    }
    r[in.dst] = v;
    d[in.dst] = dv;
  }
  derivative = d[result_];
  return r[result_];
}

}  // namespace formula
