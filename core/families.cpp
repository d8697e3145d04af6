// The table of families, built from the family structs of families.h.
#include "core/families.h"

#include <array>
#include <cstdio>

namespace core {

namespace {

// A window title's field holds 59 bytes.
constexpr size_t kTitleField = 60;

// Builds one table row from a family struct's static constants, marking it built-in and pointing
// at the double instantiations of its step, slope and critical templates.
template <class F>
constexpr Family entryOf() {
  return Family{F::kNumber,   F::kKey,     F::kMenuText, F::kTitle,      F::kOmegaTitle, F::kFormula,
                F::kDefaults, true,        F::kHasOmega, &F::template step<double>, &F::template slope<double>,
                &F::template critical<double>};
}

// The formula family: its ranges and µ are a new definition's
// (core/formuladefinition.h); its steps and critical point come from its
// definition.
constexpr Family kFormulaEntry{kFormulaFamily,
                               "formula",
                               "Formula\xC9",
                               "f(x) = %s,",
                               nullptr,
                               "",
                               {3, 0, 0.5, 500, -0.05, 1.05, 0, 4, 0, 4},
                               false,
                               false,
                               nullptr,
                               nullptr,
                               nullptr};

// One row per family of the list, in the list's order, with the formula row appended last; the
// array holds the list's count plus one.
template <class... Fs>
constexpr std::array<Family, sizeof...(Fs) + 1> tableOf(FamilyList<Fs...>) {
  return {entryOf<Fs>()..., kFormulaEntry};
}

constexpr auto kTable = tableOf(BuiltInFamilies{});

// snprintf truncates to the field's 59 bytes and always ends the buffer with a terminator; the
// format must take exactly one double.
std::string cut(const char* format, double value) {
  char buffer[kTitleField];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::span<const Family> families() { return kTable; }

const Family* findFamily(int number) {
  for (const Family& f : kTable)
    if (f.number == number) return &f;
  return nullptr;
}

// The built-in check keeps the formula row out, so "formula" is not found as a key.
const Family* findFamilyByKey(std::string_view key) {
  for (const Family& f : kTable)
    if (f.builtIn && key == f.key) return &f;
  return nullptr;
}

bool familyHasOmega(int number) {
  const Family* f = findFamily(number);
  return f != nullptr && f->hasOmega;
}

// Counting first lets the last separator be " or ": three keys a, b, c give "a, b or c".
std::string familyKeyList() {
  std::string list;
  size_t count = 0;
  for (const Family& f : kTable) count += f.builtIn;
  size_t k = 0;
  for (const Family& f : kTable) {
    if (!f.builtIn) continue;
    if (k > 0) list += k + 1 == count ? " or " : ", ";
    list += f.key;
    ++k;
  }
  return list;
}

std::string familyTitle(const Family& family, double omega) {
  if (family.hasOmega) return cut(family.title, omega);
  // A title without omega is copied, not formatted, so no '%' in it is read as a conversion.
  return std::string(family.title).substr(0, kTitleField - 1);
}

std::string omegaEditedTitle(const Family& family, double omega) {
  return cut(family.omegaTitle != nullptr ? family.omegaTitle : family.title, omega);
}

std::string formulaTitle(const std::string& text) {
  char buffer[kTitleField];
  std::snprintf(buffer, sizeof buffer, "f(x) = %s,", text.c_str());
  return buffer;
}

// The formula row has null step pointers, so step() and slope() fall through to this copy of the
// program, with nu held as omega.
Stepper::Stepper(const formula::Program& program, double nu)
    : family_(findFamily(kFormulaFamily)), omega_(nu), program_(program) {}

}  // namespace core
