// The analyze command: reads its options, finds the cascade with the core,
// prints the table on standard output and writes the CSV with --data by the
// writers' rule (outputfile.h). Needs no toolbox: nothing is drawn.
#include "analyzecommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/analysis.h"
#include "core/checks.h"
#include "core/families.h"
#include "core/formuladefinition.h"
#include "outputfile.h"
#include "renderargs.h"

namespace {

// The upper bound of --periods, used both in the range check and in its error message.
constexpr int kMostPeriods = 20;  // 2^20 steps a Newton step: seconds

// Prints the message after the command's prefix on standard error and hands back the status, so a
// caller can return fail(...) directly as its exit status.
int fail(const std::string& message, int status) {
  std::fprintf(stderr, "vantor analyze: %s\n", message.c_str());
  return status;
}

}  // namespace

// Walks the arguments once with the shared index i, then checks the combination: exactly one of
// --map and --formula, no option that belongs to the other kind, and defaults for nu and the µ
// range. Example: --map logistic with no --mu-range leaves muLow and muHigh at the family's
// defaults.
bool parseAnalyzeArgs(const std::vector<std::string>& args, AnalyzeRequest& r, std::string& error) {
  size_t i = 0;
  // Consumes the option's value by advancing the shared index, so the loop's ++i then moves past
  // it; at the last argument it fails with 'needs a value' instead.
  auto value = [&](const std::string& option, std::string& out) {
    if (i + 1 >= args.size()) {
      error = option + ": needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  // Rejects a word that does not read as a number, and also infinities and NaN, in the core's
  // wording.
  auto finite = [&](const std::string& option, double& out) {
    std::string word;
    if (!value(option, word)) return false;
    if (!readDouble(word, out) || !std::isfinite(out)) {
      error = core::finiteMessage(option, word);
      return false;
    }
    return true;
  };
  // --omega writes the same field r.nu as --nu; only this flag tells which was given, since each
  // is allowed for a different kind of map.
  bool omegaGiven = false;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string word;
    // Returns at once: later arguments, even bad ones, are not read and the combination checks are
    // skipped.
    if (arg == "--help" || arg == "-h") {
      r.help = true;
      return true;
    } else if (arg == "--map") {
      if (!value(arg, word)) return false;
      const core::Family* family = core::findFamilyByKey(word);
      if (family == nullptr) {
        error = arg + ": expected " + core::familyKeyList() + ", found '" + word + "'";
        return false;
      }
      r.family = family->number;
    } else if (arg == "--formula" || arg == "--critical-point") {
      if (!value(arg, word)) return false;
      std::string text;
      // The formula texts are kept in Mac Roman; a character with no Mac Roman form is rejected
      // here.
      if (!macRomanOf(word, text)) {
        error = arg + ": '" + word + "' holds a character that no formula has";
        return false;
      }
      (arg == "--formula" ? r.formula : r.critical) = text;
    } else if (arg == "--nu" || arg == "--omega") {
      if (!finite(arg, r.nu)) return false;
      (arg == "--nu" ? r.nuGiven : omegaGiven) = true;
    } else if (arg == "--mu-range") {
      // Two values follow --mu-range; a repeat overwrites both, and the core's rangeProblem judges
      // the pair.
      if (!finite(arg, r.muLow) || !finite(arg, r.muHigh)) return false;
      error = core::rangeProblem(arg, r.muLow, r.muHigh);
      if (!error.empty()) return false;
      r.muRangeGiven = true;
    } else if (arg == "--periods") {
      if (!value(arg, word)) return false;
      int k = 0;
      const char* end = word.data() + word.size();
      // Requiring ptr == end accepts only a whole word of digits: '3x' and '' fail, as do 0 and 21
      // by the range.
      auto [ptr, ec] = std::from_chars(word.data(), end, k);
      if (ec != std::errc() || ptr != end || k < 1 || k > kMostPeriods) {
        error = arg + ": expected a whole number from 1 to " + std::to_string(kMostPeriods) + ", found '" + word + "'";
        return false;
      }
      r.periods = k;
    } else if (arg == "--data") {
      if (!value(arg, r.dataPath)) return false;
    } else {
      error = "unknown option '" + arg + "' (vantor analyze --help lists them)";
      return false;
    }
  }
  const bool formula = !r.formula.empty();
  // Equal exactly in the two bad cases: both --map and --formula given, or neither.
  if (formula == (r.family != 0)) {
    error = formula ? "--formula: give either --map or --formula" : "give --map NAME or --formula TEXT";
    return false;
  }
  if (formula) {
    if (omegaGiven) {
      error = "--omega: only a map with a rotation has it; a formula has --nu";
      return false;
    }
    // The definition lets the core check the formula and critical point under the command line's
    // option names; its µ range keeps its defaults unless --mu-range was given.
    FormulaDefinition definition;
    definition.text = r.formula;
    definition.critical = r.critical;
    definition.nu = r.nu;
    if (r.muRangeGiven) {
      definition.muLow = r.muLow;
      definition.muHigh = r.muHigh;
    }
    definition.mu = definition.muLow;
    const std::string problem =
        core::formulaProblem(definition, "--formula", "--critical-point", "--mu-range", "--x-range");
    if (!problem.empty()) {
      error = utf8Of(problem);
      return false;
    }
    // Checked after formulaProblem, so a bad formula is reported before a missing critical point.
    if (r.critical.empty()) {
      error = "--critical-point: the cascade starts from the critical point; give it (a number or a formula in mu)";
      return false;
    }
    // Without --mu-range the request takes the definition's own range, so runAnalyze searches the
    // range that was checked.
    if (!r.muRangeGiven) {
      r.muLow = definition.muLow;
      r.muHigh = definition.muHigh;
    }
  } else {
    // Not null: a nonzero family here came from findFamilyByKey's result.
    const core::Family& family = *core::findFamily(r.family);
    if (!r.critical.empty() || r.nuGiven) {
      error = std::string(r.nuGiven ? "--nu" : "--critical-point") + ": only a formula has it (give --formula)";
      return false;
    }
    if (omegaGiven && !family.hasOmega) {
      error = "--omega: the " + std::string(family.key) + " map has no rotation";
      return false;
    }
    // Without --omega, nu holds the family's default rotation, passed to AnalysedMap in runAnalyze
    // like a given one.
    if (!omegaGiven) r.nu = family.defaults.omega;
    if (!r.muRangeGiven) {
      r.muLow = family.defaults.muLow;
      r.muHigh = family.defaults.muHigh;
    }
  }
  return true;
}

// Parses argv past argv[0], opens the --data file before the long search so a bad path fails at
// once, finds the cascade, prints the table, then writes the CSV.
int runAnalyze(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AnalyzeRequest request;
  std::string error;
  // Argument errors exit with status 2.
  if (!parseAnalyzeArgs(args, request, error)) return fail(printableText(error), 2);
  if (request.help) {
    std::fputs(analyzeUsage(), stdout);
    return 0;
  }
  removeTemporariesOnSignal();
  OutputFile data;
  if (!request.dataPath.empty() && !data.open(request.dataPath, error)) return fail(error, 1);

  core::Cascade cascade;
  if (request.family != 0) {
    core::AnalysedMap map(*core::findFamily(request.family), request.nu);
    cascade = core::findCascade(map, request.periods, request.muLow, request.muHigh);
  } else {
    // Both texts were already accepted by parseAnalyzeArgs, so the shared problem is not read
    // after compiling.
    formula::Program step, critical;
    formula::Error problem;
    step.compile(request.formula, problem);
    critical.compile(request.critical, problem, formula::kUsesMu | formula::kUsesNu);
    core::AnalysedMap map(step, request.nu, critical);
    cascade = core::findCascade(map, request.periods, request.muLow, request.muHigh);
  }
  // An empty R means not even the first superstable parameter was found: no table is printed, only
  // the problem below.
  if (!cascade.R.empty()) std::fputs(core::cascadeTable(cascade).c_str(), stdout);
  // Flushed so the printed rows come out before any error line on standard error.
  std::fflush(stdout);
  // The CSV is written and committed even for a partial cascade, before the problem's status 1 is
  // returned.
  if (!request.dataPath.empty()) {
    const std::string csv = core::cascadeCsv(cascade);
    if (!data.write(csv.data(), csv.size(), error) || !data.commit(error)) return fail(error, 1);
  }
  // A cascade that stopped early still had its rows printed and saved; its problem gives status 1.
  if (!cascade.problem.empty()) return fail(utf8Of(cascade.problem), 1);
  return 0;
}

const char* analyzeUsage() {
  return "usage: vantor analyze --map NAME | --formula TEXT --critical-point TEXT [OPTIONS]\n"
         "\n"
         "Prints the superstable parameters R_k of periods 1, 2, 4, ..., 2^K of the\n"
         "period-doubling cascade from the map's first superstable parameter, the\n"
         "ratios delta_k = (R_k - R_k-1) / (R_k+1 - R_k), the scaling alpha_k of the\n"
         "cycle's point nearest the critical point, and the limits delta and alpha.\n"
         "Computed in double-double arithmetic (about 32 digits).\n"
         "  --map NAME             a built-in map: logistic, cosine, cubic, exponential,\n"
         "                         tangent, tent or circle\n"
         "  --formula TEXT         a map f(x) in x, mu and nu (Help > Formula Language)\n"
         "  --critical-point TEXT  the formula's critical point, a number or a formula in mu\n"
         "  --nu X                 the formula's nu (default 0)\n"
         "  --omega X              the circle map's rotation\n"
         "  --mu-range LOW HIGH    where the first superstable parameter is looked for\n"
         "                         (default the map's range of mu)\n"
         "  --periods K            up to period 2^K, K from 1 to 20 (default 12)\n"
         "  --data FILE.csv        also the table as CSV: k,period,R,delta,alpha\n"
         "  -h, --help             this text\n"
         "Exit status: 0 the whole cascade found, 1 part of it not found or a file not\n"
         "written (the rows found are printed), 2 bad arguments.\n";
}
