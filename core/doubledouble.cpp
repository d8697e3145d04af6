#include "core/doubledouble.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace core {

namespace num {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Terms of a series smaller than this relative to its sum no longer count.
constexpr double kTiny = 1e-34;

// sin r and cos r for |r| <= pi/4 from their Taylor series.
void sinCosReduced(DD r, DD& s, DD& c) {
  const DD r2 = r * r;
  DD term = r;
  s = r;
  for (int k = 2; std::fabs(term.hi) > kTiny * std::fabs(s.hi) && k < 60; k += 2) {
    term = -(term * r2) / double(k * (k + 1));
    s += term;
  }
  term = 1;
  c = 1;
  for (int k = 1; std::fabs(term.hi) > kTiny && k < 60; k += 2) {
    term = -(term * r2) / double(k * (k + 1));
    c += term;
  }
}

// a = k pi/2 + r with |r| <= pi/4 (about; exact enough for the arguments a
// map's orbit meets), and k mod 4.
DD reduceQuarter(DD a, int& quarter) {
  const double k = std::nearbyint((a / dd::kHalfPi).hi);
  const DD r = a - dd::kHalfPi * k;
  quarter = int(std::fmod(k, 4.0));
  if (quarter < 0) quarter += 4;
  return r;
}

// exp(a) - 1 for |a| <= 1/2 from its Taylor series.
DD expm1Series(DD a) {
  DD sum = a;
  DD term = a;
  for (int k = 2; std::fabs(term.hi) > kTiny * std::fabs(sum.hi) && k < 60; ++k) {
    term = term * a / double(k);
    sum += term;
  }
  return sum;
}

}  // namespace

DD sqrt(DD a) {
  if (a.hi <= 0) return {a.hi == 0 ? a.hi : kNaN, 0};
  if (!std::isfinite(a.hi)) return {a.hi, 0};
  // One Newton step from the double square root: y + (a - y^2) / 2y.
  const double y = std::sqrt(a.hi);
  const DD r = a - dd::twoProd(y, y);
  return dd::quickTwoSum(y, r.hi / (2 * y));
}

DD expm1(DD a) {
  if (std::fabs(a.hi) <= 0.5) return expm1Series(a);
  return exp(a) - 1;
}

DD exp(DD a) {
  if (std::isnan(a.hi)) return {kNaN, 0};
  if (a.hi > 709.79) return {kInf, 0};
  if (a.hi < -745.2) return {0, 0};
  // a = k ln 2 + r; e^r = (e^(r/1024))^1024, the squarings carried as
  // e^x - 1 so that none of them loses the small part.
  const double k = std::nearbyint(a.hi / dd::kLn2.hi);
  const DD r = ldexp(a - dd::kLn2 * k, -10);
  DD m = expm1Series(r);
  for (int i = 0; i < 10; ++i) m = m * 2 + m * m;
  return ldexp(m + 1, int(k));
}

DD log(DD a) {
  if (std::isnan(a.hi) || a.hi < 0) return {kNaN, 0};
  if (a.hi == 0) return {-kInf, 0};
  if (a.hi == kInf) return {kInf, 0};
  // One Newton step for exp(y) = a from the double logarithm, its residual
  // a - exp(y) taken as (a - 1) - (exp(y) - 1): near a = 1 the logarithm
  // keeps its relative precision.
  const DD y = std::log(a.hi);
  const DD inverse = exp(-y);
  if (!std::isfinite(inverse.hi)) return y;  // a below the normal doubles
  return y + ((a - 1) - expm1(y)) * inverse;
}

DD sin(DD a) {
  if (!std::isfinite(a.hi)) return {kNaN, 0};
  int quarter = 0;
  DD s, c;
  sinCosReduced(reduceQuarter(a, quarter), s, c);
  switch (quarter) {
    case 0: return s;
    case 1: return c;
    case 2: return -s;
    default: return -c;
  }
}

DD cos(DD a) {
  if (!std::isfinite(a.hi)) return {kNaN, 0};
  int quarter = 0;
  DD s, c;
  sinCosReduced(reduceQuarter(a, quarter), s, c);
  switch (quarter) {
    case 0: return c;
    case 1: return -s;
    case 2: return -c;
    default: return s;
  }
}

DD tan(DD a) {
  if (!std::isfinite(a.hi)) return {kNaN, 0};
  int quarter = 0;
  DD s, c;
  sinCosReduced(reduceQuarter(a, quarter), s, c);
  return (quarter % 2 == 0) ? s / c : -c / s;
}

DD asin(DD a) {
  if (std::isnan(a.hi) || std::fabs(a.hi) > 1) return {kNaN, 0};
  const DD y = std::asin(a.hi);
  const DD c = cos(y);
  if (c.hi == 0) return y;
  return y - (sin(y) - a) / c;
}

DD acos(DD a) { return dd::kHalfPi - asin(a); }

DD atan(DD a) {
  if (std::isnan(a.hi)) return {kNaN, 0};
  if (std::isinf(a.hi)) return a.hi > 0 ? dd::kHalfPi : -dd::kHalfPi;
  // Newton for sin y - a cos y = 0.
  const DD y = std::atan(a.hi);
  const DD s = sin(y), c = cos(y);
  return y - (s - a * c) / (c + a * s);
}

DD sinh(DD a) {
  if (!std::isfinite(a.hi)) return a;
  const DD m = expm1(a);
  if (!std::isfinite(m.hi)) return m;
  return ldexp(m + m / (m + 1), -1);
}

DD cosh(DD a) {
  if (std::isnan(a.hi)) return a;
  const DD e = exp(fabs(a));
  if (!std::isfinite(e.hi)) return e;
  return ldexp(e + 1 / e, -1);
}

DD tanh(DD a) {
  if (std::isnan(a.hi)) return a;
  if (std::fabs(a.hi) > 40) return a.hi > 0 ? 1.0 : -1.0;
  const DD m = expm1(ldexp(a, 1));
  return m / (m + 2);
}

DD pow(DD a, DD b) {
  // Whole powers by squaring, as exact as the products: they are what
  // formulas mostly raise to, negative bases included.
  if (b.lo == 0 && std::fabs(b.hi) <= 1024 && b.hi == std::floor(b.hi)) {
    long n = long(std::fabs(b.hi));
    DD result = 1, base = a;
    while (n > 0) {
      if (n & 1) result *= base;
      base *= base;
      n >>= 1;
    }
    return b.hi < 0 ? 1 / result : result;
  }
  if (std::isnan(a.hi) || std::isnan(b.hi)) return {std::pow(a.hi, b.hi), 0};
  if (a.hi <= 0 || !std::isfinite(a.hi) || !std::isfinite(b.hi)) return {std::pow(a.hi, b.hi), 0};
  return exp(b * log(a));
}

}  // namespace num

bool parseDoubleDouble(std::string_view text, DD& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  DD mantissa = 0;
  int exponent = 0;  // of ten, applied to the mantissa's digits
  int digits = 0;
  bool any = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      // Digits past what a double-double holds only round.
      if (digits < 34) {
        mantissa = mantissa * 10 + double(c - '0');
        if (mantissa.hi != 0) ++digits;
        if (point) --exponent;
      } else if (!point) {
        ++exponent;
      }
    } else {
      break;
    }
  }
  if (!any) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) expNegative = text[i++] == '-';
    if (i == text.size()) return false;
    long e = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      if (e < 100000) e = e * 10 + (text[i] - '0');
    }
    exponent += int(expNegative ? -e : e);
  }
  if (i != text.size()) return false;
  // Powers of ten up to 10^22 are exact doubles; larger ones are products.
  DD scale = 1;
  int remaining = exponent < 0 ? -exponent : exponent;
  while (remaining > 0 && std::isfinite(scale.hi)) {
    const int step = remaining > 22 ? 22 : remaining;
    scale *= std::pow(10.0, step);
    remaining -= step;
  }
  if (exponent < 0) {
    // Past the largest scale the value is 0 or below the smallest double.
    mantissa = std::isfinite(scale.hi) ? mantissa / scale : DD(0);
  } else {
    mantissa *= scale;
  }
  value = negative ? -mantissa : mantissa;
  return true;
}

std::string formatDoubleDouble(DD value, int digits) {
  if (std::isnan(value.hi)) return "nan";
  if (std::isinf(value.hi)) return value.hi > 0 ? "inf" : "-inf";
  if (digits < 1) digits = 1;
  if (digits > 34) digits = 34;
  std::string out;
  if (value.hi < 0 || (value.hi == 0 && std::signbit(value.hi))) {
    out = "-";
    value = -value;
  }
  if (value.hi == 0) return out + "0";
  // value = m 10^e with 1 <= m < 10.
  int e = int(std::floor(std::log10(value.hi)));
  DD m = value;
  {
    DD scale = 1;
    int remaining = e < 0 ? -e : e;
    while (remaining > 0) {
      const int step = remaining > 22 ? 22 : remaining;
      scale *= std::pow(10.0, step);
      remaining -= step;
    }
    m = e < 0 ? m * scale : m / scale;
  }
  if (m.hi >= 10) {
    m /= 10;
    ++e;
  } else if (m.hi < 1) {
    m *= 10;
    --e;
  }
  // The digits, each taken off the remainder, then rounded at the last one.
  std::string d;
  for (int k = 0; k <= digits; ++k) {
    double digit = std::floor(m.hi);
    DD rest = m - digit;
    // hi and lo may straddle a whole number: the remainder says which side.
    if (rest.hi < 0) {
      digit -= 1;
      rest += 1;
    } else if (rest.hi >= 1) {
      digit += 1;
      rest -= 1;
    }
    if (digit < 0) digit = 0;
    if (digit > 9) digit = 9;
    d.push_back(char('0' + int(digit)));
    m = rest * 10;
  }
  if (d.back() >= '5') {
    size_t j = d.size() - 1;
    while (j > 0) {
      --j;
      if (d[j] != '9') {
        ++d[j];
        break;
      }
      d[j] = '0';
      if (j == 0) {
        d.insert(d.begin(), '1');
        ++e;
      }
    }
  }
  d.resize(size_t(digits));
  // Plain positional form for moderate exponents, scientific otherwise.
  if (e >= -5 && e < digits) {
    if (e < 0) {
      out += "0." + std::string(size_t(-e - 1), '0') + d;
    } else {
      out += d.substr(0, size_t(e) + 1);
      if (size_t(e) + 1 < d.size()) out += "." + d.substr(size_t(e) + 1);
    }
  } else {
    out += d.substr(0, 1);
    if (d.size() > 1) out += "." + d.substr(1);
    out += "e" + std::to_string(e);
  }
  return out;
}

namespace {

std::string shortestText(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

bool readFiniteDouble(std::string_view text, double& v) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, v);
  return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(v);
}

// Significant digits of a plain decimal: from the first non-zero digit to the
// last digit written, the exponent aside.
int significantDigits(std::string_view text) {
  int count = 0;
  bool started = false;
  for (const char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') started = true;
    if (started) ++count;
  }
  return count;
}

}  // namespace

std::string exactDoubleDoubleText(DD value) {
  if (value.lo == 0) return shortestText(value.hi);
  return shortestText(value.hi) + (value.lo > 0 ? "+" : "") + shortestText(value.lo);
}

bool readExactDoubleDouble(std::string_view text, DD& value) {
  // The sign between the parts: past the first character and not an exponent's.
  size_t split = std::string_view::npos;
  for (size_t i = 1; i < text.size(); ++i) {
    if ((text[i] == '+' || text[i] == '-') && text[i - 1] != 'e' && text[i - 1] != 'E') {
      split = i;
      break;
    }
  }
  if (split != std::string_view::npos) {
    double hi = 0, lo = 0;
    std::string_view low = text.substr(split);
    if (low[0] == '+') {
      low.remove_prefix(1);
      if (!low.empty() && low[0] == '-') return false;  // "+-" is no sign anyone writes
    }
    if (!readFiniteDouble(text.substr(0, split), hi) || !readFiniteDouble(low, lo) || lo == 0) return false;
    // Only the normalised pair: another pair with the same sum would read
    // as a different value.
    if (hi + lo != hi) return false;
    value = DD(hi, lo);
    return true;
  }
  if (significantDigits(text) <= 17) {
    double v = 0;
    if (!readFiniteDouble(text, v)) return false;
    value = DD(v);
    return true;
  }
  if (text.empty() || text[0] == '+') return false;  // as from_chars refuses it
  DD v;
  if (!parseDoubleDouble(text, v) || !std::isfinite(v.hi) || !std::isfinite(v.lo)) return false;
  value = v;
  return true;
}

}  // namespace core
