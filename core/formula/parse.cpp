// Reading a formula: a lexer and a recursive-descent parser whose depth is
// counted, so that deep nesting is refused before the stack could run out.
// Nodes are appended children first, so the node list is already in an
// order in which compiling needs no recursion. Operations on constants only
// are done once here.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluate.h"
#include "formula.h"

namespace formula {

namespace {

// One entry of the function table: the spelling that is matched, the operation it compiles to, and
// how many arguments a call must have.
struct Name {
  const char* text;
  Op op;
  int arity;
};

// Both "log" and "ln" compile to Op::Log. closestNames draws its suggestions from this table, so a
// function added here is both read and suggested.
const Name kFunctions[] = {
    {"sin", Op::Sin, 1},     {"cos", Op::Cos, 1},     {"tan", Op::Tan, 1},   {"asin", Op::Asin, 1},
    {"acos", Op::Acos, 1},   {"atan", Op::Atan, 1},   {"sinh", Op::Sinh, 1}, {"cosh", Op::Cosh, 1},
    {"tanh", Op::Tanh, 1},   {"exp", Op::Exp, 1},     {"log", Op::Log, 1},   {"ln", Op::Log, 1},
    {"sqrt", Op::Sqrt, 1},   {"abs", Op::Abs, 1},     {"floor", Op::Floor, 1}, {"ceil", Op::Ceil, 1},
    {"min", Op::Min, 2},     {"max", Op::Max, 2},     {"mod", Op::Mod, 2},
};

// An exact, case-sensitive match in table order. Null means the word is no function, and name()
// then tries the variables and constants.
const Name* functionNamed(const std::string& name) {
  for (const Name& f : kFunctions) {
    if (name == f.text) return &f;
  }
  return nullptr;
}

// Edits (insertions, deletions, substitutions) between two words.
size_t editDistance(const std::string& a, const std::string& b) {
  // The edit-distance table kept as one row. row[j] holds the distance between the first i letters
  // of a and the first j letters of b, and diagonal keeps the previous row's row[j-1] before it is
  // overwritten. Example: "sinx" against "sin" gives 1 (one deletion), and "cso" against "cos"
  // gives 2 (two substitutions).
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The known names a mistyped word most likely meant, nearest first: those
// that begin with its letter and are at most two edits away; at most three.
// A single letter gets none (every short name is near it).
std::string closestNames(const std::string& word) {
  // A one-letter word is answered with no suggestions before any comparison is made.
  if (word.size() < 2) return "";
  std::vector<std::pair<size_t, std::string>> near;
  auto consider = [&](const std::string& name) {
    const size_t d = editDistance(word, name);
    // Only names within two edits that share the first letter are kept. "sinx" is one edit from
    // both "sin" and "sinh", so both are kept.
    if (d <= 2 && name[0] == word[0]) near.emplace_back(d, name);
  };
  for (const Name& f : kFunctions) consider(f.text);
  for (const char* other : {"x", "mu", "nu", "pi", "e"}) consider(other);
  // A stable sort, so names at the same distance keep table order: "sinx" suggests "sin, sinh".
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string list;
  for (size_t k = 0; k < near.size() && k < 3; ++k) list += (k == 0 ? "" : ", ") + near[k].second;
  return list;
}

// A node is a literal, one of the variables x, mu and nu, or an operation on earlier nodes.
enum class Kind : uint8_t { Constant, Variable, Operation };

}  // namespace

// The tree as a list; a and b index earlier nodes.
struct Node {
  Kind kind;
  Op op;
  // Also the variable's register in the program, since registers 0, 1 and 2 hold x, mu and nu.
  int variable;  // 0 x, 1 mu, 2 nu
  double value;
  // Indexes of the operand nodes; b is -1 for one-argument operations, and both are -1 for
  // constants and variables.
  int a;
  int b;
  // Kept beside value, so that folded constants keep their double-double too.
  core::DD exact = 0;  // a constant's value as a double-double
};

// Holds a reference to the text and builds nodes_ in parse(); emit() then writes them into a
// Program. Only the first error found is kept.
class Compiler {
 public:
  Compiler(const std::string& text, unsigned allowed) : s_(text), allowed_(allowed) {}

  bool parse(Error& error) {
    // Checked before any reading. The column is one past the last byte that would be read.
    if (s_.size() > kMaxLength) {
      return fail(error, "the formula has " + std::to_string(s_.size()) + " characters; at most " +
                             std::to_string(kMaxLength) + " are read",
                  int(kMaxLength) + 1);
    }
    skipSpace();
    // A formula of spaces and tabs only is reported at column 1.
    if (pos_ == s_.size()) return fail(error, "the formula is empty", 1);
    // Text left after the whole expression means it ended early: a stray ')' gets its own message,
    // and anything else is reported where an operator was expected. For "2 3" that is "expected an
    // operator, found '3'" at column 3.
    root_ = expression(0);
    if (!error_.failed() && pos_ < s_.size()) {
      if (s_[pos_] == ')') setError("a ')' without its '('", pos_);
      else setError(unexpected("an operator"), pos_);
    }
    // The caller's error is written only on failure; on success it stays as Program::compile reset
    // it.
    if (error_.failed()) {
      error = error_;
      return false;
    }
    return true;
  }

  void emit(Program& p) const {
    // Resets the program, so a new formula replaces the old one completely. Variables use
    // registers 0 to 2, constants follow from 3, and then comes one register per operation.
    p.regs_.assign(3, 0.0);
    p.exact_.assign(3, 0.0);
    p.code_.clear();
    p.used_ = 0;
    // Maps each node index to its register. Since nodes are listed children first, every operand
    // has its register before the instruction that reads it is emitted.
    std::vector<uint16_t> reg(nodes_.size());
    // Constants first, each in a register of its own; then the instructions.
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      if (n.kind == Kind::Variable) {
        reg[i] = uint16_t(n.variable);
        // The bit 1 << variable matches kUsesX, kUsesMu and kUsesNu (1, 2 and 4).
        p.used_ |= 1u << n.variable;
      } else if (n.kind == Kind::Constant) {
        reg[i] = uint16_t(p.regs_.size());
        p.regs_.push_back(n.value);
        // Grows exact_ with regs_, so that exact_[k] is register k's double-double. Entries 0 to 2
        // stay 0, and evaluate() starts at 3.
        p.exact_.resize(p.regs_.size());
        p.exact_.back() = n.exact;
      }
    }
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      if (n.kind != Kind::Operation) continue;
      reg[i] = uint16_t(p.regs_.size());
      p.regs_.push_back(0.0);
      // A one-argument operation names its operand as b too, so that the run loop can always read
      // two registers.
      p.code_.push_back({n.op, reg[i], reg[size_t(n.a)], reg[size_t(n.b < 0 ? n.a : n.b)]});
    }
    // A formula that is one variable has no code and its result in register 0 to 2. A folded
    // constant, such as "2*pi", has no code either, and its result is its constant's register.
    p.result_ = reg[size_t(root_)];
    // Every register starts with derivative 0; withDerivative sets only register 0's.
    p.derivs_.assign(p.regs_.size(), 0.0);
  }

 private:
  // Writes straight into the caller's error; used only for the checks made before parsing starts.
  bool fail(Error& error, const std::string& problem, int column) {
    error.problem = problem;
    error.column = column;
    return false;
  }
  // Keeps only the first error, so the messages from unwinding after it are dropped. Turns the
  // 0-based byte position into a 1-based column.
  void setError(const std::string& problem, size_t at) {
    if (!error_.failed()) {
      error_.problem = problem;
      error_.column = int(at) + 1;
    }
  }

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool atEnd() const { return pos_ >= s_.size(); }
  std::string found() const {
    if (atEnd()) return "the end";
    return "'" + std::string(1, s_[pos_]) + "'";
  }
  // What was expected at pos_, or that the character there means nothing.
  std::string unexpected(const std::string& expected) const {
    // A byte outside the formula alphabet (operators, parentheses, comma, dot, digits and letters)
    // is reported as meaningless rather than as a missing token. For "2 # 3" this gives "the
    // character '#' has no meaning in a formula".
    if (!atEnd() && std::strchr("+-*/^(),.0123456789", s_[pos_]) == nullptr && !isLetter(s_[pos_]))
      return "the character " + found() + " has no meaning in a formula";
    return "expected " + expected + ", found " + found();
  }
  static bool isLetter(char c) {
    // Letters are the ASCII letters, underscore, and the Mac Roman byte 0xB5 (µ); other bytes
    // above 127 are not letters.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) == 0xB5;
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  int add(Node n) {
    nodes_.push_back(n);
    return int(nodes_.size() - 1);
  }
  int constant(double v, core::DD exact) {
    // For a constant, emit reads only value and exact; the op, variable and operand fields are
    // placeholders.
    Node n{Kind::Constant, Op::Add, 0, v, -1, -1};
    n.exact = exact;
    return add(n);
  }
  // An operation on nodes a and b (b -1 for one argument); on constants alone
  // it is done now.
  int operation(Op op, int a, int b) {
    // After an error no node is built and a is passed back. Failed branches return 0, which may
    // index no node, so nodes_ must not be read then; parse() never emits a failed tree.
    if (error_.failed()) return a;
    const bool constA = nodes_[size_t(a)].kind == Kind::Constant;
    const bool constB = b < 0 || nodes_[size_t(b)].kind == Kind::Constant;
    if (constA && constB) {
      // Folded in double with apply(), the same switch that run() uses, so the constant equals
      // what the compiled code would compute. It is also folded in double-double with applyAs, so
      // "2*pi" becomes one constant holding 2*pi in both types.
      double v = apply(op, nodes_[size_t(a)].value, b < 0 ? 0.0 : nodes_[size_t(b)].value);
      const core::DD exact = applyAs<core::DD>(op, nodes_[size_t(a)].exact, b < 0 ? 0.0 : nodes_[size_t(b)].exact);
      // The operands' nodes stay unused in the list: they become the value.
      if (b >= 0 && size_t(b) + 1 == nodes_.size()) nodes_.pop_back();
      if (size_t(a) + 1 == nodes_.size()) nodes_.pop_back();
      return constant(v, exact);
    }
    return add(Node{Kind::Operation, op, 0, 0.0, a, b});
  }

  // Entered once per level of nesting; false (with the error) when too deep.
  bool deeper(int depth) {
    // The depth rises by one for each parenthesis, call, sign and exponent. With a limit of 200, a
    // chain of 200 minus signs before x is read, and the 201st sign is refused here at pos_.
    if (depth < kMaxDepth) return true;
    setError("the formula nests more than " + std::to_string(kMaxDepth) + " levels deep", pos_);
    return false;
  }

  // Loops instead of recursing, so "1-2-3" groups as (1-2)-3, and a long sum neither deepens the
  // stack nor counts toward the depth.
  int expression(int depth) {
    int left = term(depth);
    for (;;) {
      skipSpace();
      if (error_.failed() || atEnd() || (s_[pos_] != '+' && s_[pos_] != '-')) return left;
      Op op = s_[pos_] == '+' ? Op::Add : Op::Sub;
      ++pos_;
      int right = term(depth);
      left = operation(op, left, right);
    }
  }

  // A '**' never reaches this loop, because power() takes it first. "2* *3" fails in primary() at
  // the second '*'.
  int term(int depth) {
    int left = unary(depth);
    for (;;) {
      skipSpace();
      if (error_.failed() || atEnd() || (s_[pos_] != '*' && s_[pos_] != '/')) return left;
      Op op = s_[pos_] == '*' ? Op::Mul : Op::Div;
      ++pos_;
      int right = unary(depth);
      left = operation(op, left, right);
    }
  }

  // The operand of a sign is another unary, which reaches power(), so "-x^2" is Neg(Pow(x, 2)). A
  // '+' adds no node, and a sign on a constant folds: "-3" is one constant.
  int unary(int depth) {
    skipSpace();
    if (!atEnd() && (s_[pos_] == '-' || s_[pos_] == '+')) {
      const bool minus = s_[pos_] == '-';
      ++pos_;
      if (!deeper(depth)) return 0;
      int operand = unary(depth + 1);
      return minus ? operation(Op::Neg, operand, -1) : operand;
    }
    return power(depth);
  }

  // The exponent is read by unary(), which leads back here, so powers group to the right: "2^3^2"
  // is 2^9 = 512. An exponent may carry its own sign: "2^-1" is 0.5.
  int power(int depth) {
    int base = primary(depth);
    skipSpace();
    if (error_.failed() || atEnd()) return base;
    // x^y, or x**y as many languages write it.
    const bool stars = s_[pos_] == '*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*';
    if (s_[pos_] != '^' && !stars) return base;
    pos_ += stars ? 2 : 1;
    if (!deeper(depth)) return 0;
    int exponent = unary(depth + 1);
    return operation(Op::Pow, base, exponent);
  }

  int primary(int depth) {
    skipSpace();
    if (error_.failed()) return 0;
    if (atEnd()) {
      setError("expected a number, a name or '(', found the end", pos_);
      return 0;
    }
    const char c = s_[pos_];
    // A '.' starts a number only when a digit follows it, so ".5" is read as a number and a lone
    // '.' falls through to its own message.
    if (isDigit(c) || (c == '.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) return number();
    if (isLetter(c)) return name(depth);
    if (c == '(') {
      // The position of the '(' is kept for the message. For "(1+2" it reads "the '(' at column 1
      // is not closed", reported at column 5, one past the end.
      const size_t open = pos_;
      ++pos_;
      if (!deeper(depth)) return 0;
      int inner = expression(depth + 1);
      skipSpace();
      if (error_.failed()) return inner;
      if (atEnd() || s_[pos_] != ')') {
        setError(atEnd() ? "the '(' at column " + std::to_string(open + 1) + " is not closed"
                         : unexpected("')' or an operator"),
                 pos_);
        return inner;
      }
      ++pos_;
      return inner;
    }
    if (c == ')') setError("expected a number, a name or '(', found ')'", pos_);
    else if (c == '.') setError("a '.' without digits after it", pos_);
    else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == ',')
      setError("expected a number, a name or '(', found " + found(), pos_);
    else setError("the character " + found() + " has no meaning in a formula", pos_);
    return 0;
  }

  int number() {
    const size_t start = pos_;
    while (!atEnd() && isDigit(s_[pos_])) ++pos_;
    if (!atEnd() && s_[pos_] == '.') {
      ++pos_;
      while (!atEnd() && isDigit(s_[pos_])) ++pos_;
    }
    // An exponent only where digits follow: "2e" is 2 and then the name e.
    if (!atEnd() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      // Looks past the 'e' and an optional sign. pos_ moves only when a digit follows, so "1.5e-3"
      // is read whole, while "2e" leaves the 'e' unread.
      size_t q = pos_ + 1;
      if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
      if (q < s_.size() && isDigit(s_[q])) {
        pos_ = q;
        while (!atEnd() && isDigit(s_[pos_])) ++pos_;
      }
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, v);
    // from_chars does not set a value when the result is out of range, so the digits decide:
    // "1e999" becomes HUGE_VAL (infinity) and "1e-999" becomes 0.
    if (ec == std::errc::result_out_of_range) {
      // Too large reads as infinite, too small as zero.
      const std::string digits = s_.substr(start, pos_ - start);
      const bool tiny = digits.find("e-") != std::string::npos || digits.find("E-") != std::string::npos;
      v = tiny ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc() || ptr != s_.data() + pos_) {
      setError("'" + s_.substr(start, pos_ - start) + "' is not a number", start);
    }
    // The double-double of the same digits, where it is the double's
    // neighbourhood (not past the doubles' range).
    core::DD exact = v;
    core::DD parsed;
    // The double-double reading replaces the double only when it parses and its high part lies
    // within 1e-15 of v, relative to v. Otherwise exact stays the double.
    if (core::parseDoubleDouble(std::string_view(s_).substr(start, pos_ - start), parsed) &&
        std::fabs(parsed.hi - v) <= 1e-15 * std::fabs(v))
      exact = parsed;
    return constant(v, exact);
  }

  int name(int depth) {
    const size_t start = pos_;
    std::string word;
    // After a first letter, a word runs on through letters and digits, so "x2" is one (unknown)
    // word; a µ byte ends a word.
    if (static_cast<unsigned char>(s_[pos_]) == 0xB5) {
      word = "mu";  // µ stands alone: "µx" is µ and then x
      ++pos_;
    } else {
      while (!atEnd() && (isLetter(s_[pos_]) || isDigit(s_[pos_])) && static_cast<unsigned char>(s_[pos_]) != 0xB5)
        ++pos_;
      word = s_.substr(start, pos_ - start);
    }
    // afterName lets an error point just after the name, and puts pos_ back there after the
    // lookahead for '(' has skipped spaces.
    const size_t afterName = pos_;
    skipSpace();
    const bool call = !atEnd() && s_[pos_] == '(';
    // Functions are tried first, so a function's name is never read as a variable.
    if (const Name* f = functionNamed(word)) {
      if (!call) {
        pos_ = afterName;
        setError("the function '" + word + "' needs its argument in parentheses", afterName);
        return 0;
      }
      return arguments(*f, start, depth);
    }
    int variable = word == "x" ? 0 : word == "mu" ? 1 : word == "nu" ? 2 : -1;
    int node = 0;
    if (variable >= 0) {
      // The critical-point formula is compiled with only mu and nu allowed, so an x in it fails
      // here with "'x' cannot be used here".
      if ((allowed_ & (1u << variable)) == 0) {
        setError("'" + word + "' cannot be used here", start);
        return 0;
      }
      node = add(Node{Kind::Variable, Op::Add, variable, 0.0, -1, -1});
    } else if (word == "pi") {
      node = constant(std::numbers::pi, core::dd::kPi);
    } else if (word == "e") {
      node = constant(std::numbers::e, core::dd::kE);
    } else {
      // For example, "sinx" gives "unknown name 'sinx': did you mean sin, sinh?".
      const std::string near = closestNames(word);
      setError("unknown name '" + word + "'" + (near.empty() ? "" : ": did you mean " + near + "?"), start);
      return 0;
    }
    // A variable or constant followed by '(' is refused, because there is no implied
    // multiplication: "x(2)" gives "'x' is not a function" at x's column.
    if (call) setError("'" + word + "' is not a function", start);
    pos_ = afterName;
    return node;
  }

  // Reads comma-separated expressions, one level deeper, until the ')'. Every argument is counted,
  // but only the first two are kept, so "sin(1,2)" and "min(1,2,3)" fail at the count check. Count
  // errors point at the function's name.
  int arguments(const Name& f, size_t start, int depth) {
    ++pos_;  // the '('
    if (!deeper(depth)) return 0;
    // args[1] starts at -1, which operation() takes as "no second argument".
    int args[2] = {0, -1};
    int count = 0;
    skipSpace();
    if (!atEnd() && s_[pos_] == ')') {
      setError("'" + std::string(f.text) + "' takes " + std::to_string(f.arity) + " argument" +
                   (f.arity == 1 ? "" : "s") + ", found none",
               start);
      return 0;
    }
    for (;;) {
      int arg = expression(depth + 1);
      if (error_.failed()) return 0;
      if (count < 2) args[count] = arg;
      ++count;
      skipSpace();
      if (!atEnd() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (atEnd() || s_[pos_] != ')') {
        setError(atEnd() ? "the '(' of '" + std::string(f.text) + "' is not closed"
                         : unexpected("',' or ')' or an operator"),
                 pos_);
        return 0;
      }
      ++pos_;
      break;
    }
    if (count != f.arity) {
      setError("'" + std::string(f.text) + "' takes " + std::to_string(f.arity) + " argument" +
                   (f.arity == 1 ? "" : "s") + ", found " + std::to_string(count),
               start);
      return 0;
    }
    // Calls on constants fold like any operation: "max(1,2)" becomes the constant 2.
    return operation(f.op, args[0], f.arity == 2 ? args[1] : -1);
  }

  // Refers to the text passed to Program::compile. The Compiler lives inside that call, so the
  // text outlives it.
  const std::string& s_;
  unsigned allowed_;
  // Byte index of the next unread byte; error columns are pos_ + 1.
  size_t pos_ = 0;
  std::vector<Node> nodes_;
  int root_ = 0;
  Error error_;
};

// Capitalises the first letter and adds the column. For "unknown name 'q'" at column 3 of "2*q",
// the result is "Unknown name 'q' (column 3)." followed by the text and a caret under q, placed
// after two spaces. Texts over 200 bytes, or with a newline, get only the first line.
std::string Error::describe(const std::string& text) const {
  std::string out = problem;
  if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
  out += " (column " + std::to_string(column) + ").";
  // A formula too long to show is not shown.
  if (text.size() > 200 || text.find('\n') != std::string::npos) return out;
  out += "\n" + text + "\n" + std::string(size_t(std::max(column - 1, 0)), ' ') + "^";
  return out;
}

// Relies on Op's order: Add, Sub, Mul, Div and Pow come first, so op <= Op::Pow picks them out.
// Min, Max and Mod take two arguments as well; all others take one.
int arityOf(Op op) { return op == Op::Min || op == Op::Max || op == Op::Mod || op <= Op::Pow ? 2 : 1; }

// error is reset first, so a success leaves it empty. emit() runs only after a successful parse,
// so a failed compile leaves the program as it was.
bool Program::compile(const std::string& text, Error& error, unsigned allowed) {
  error = Error{};
  Compiler c(text, allowed);
  if (!c.parse(error)) return false;
  c.emit(*this);
  return true;
}

}  // namespace formula
