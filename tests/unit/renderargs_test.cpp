// The command line of `vantor render`: good lines give the request they
// say, bad ones fail with one line that names the option at fault.
#include <gtest/gtest.h>

#include <sstream>

#include "Sources/renderargs.h"

namespace {

// Checks the `vantor render` argument parser, the picture-format chooser and the tile splitter
// against tables of cases. Each table case splits its line into words with `words`, parses it into
// a fresh RenderRequest with parseRenderArgs, and then runs a per-case check or tests the error
// message. `words` splits on any whitespace, so cases that need a newline, carriage return or
// escape byte inside one argument pass a vector directly. Failing cases are judged by the start of
// the message, which must name the option at fault, and by its staying on one line.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Pairs a command line with a lambda that asserts on the parsed request; std::function lets each
// case look at different fields.
struct GoodCase {
  const char* line;
  std::function<void(const RenderRequest&)> check;
};

// Every line here must parse, and each lambda checks only the fields its options should have
// changed.
TEST(RenderArgsTest, GoodLinesGiveTheirRequest) {
  const GoodCase cases[] = {
      {"-o a.png",
       [](const RenderRequest& r) {
         EXPECT_EQ(r.settings.family, 1) << "expected the logistic map by default";
         EXPECT_EQ(r.settings.type, cobWebPlot) << "expected a cobweb by default";
         EXPECT_EQ(r.width, 700) << "expected 700 wide, found " << r.width;
         EXPECT_EQ(r.height, 700) << "expected 700 high, found " << r.height;
         // These optionals are tested for presence, not value: an optional<bool> holding false
         // still converts to true, so a parser that stored an explicit off would fail this.
         EXPECT_FALSE(r.settings.mu || r.settings.n || r.settings.t || r.settings.x0 || r.settings.bounds ||
                      r.settings.axes || r.settings.color || r.settings.background)
             << "expected every value unset, to be the new window's";
         EXPECT_EQ(r.picturePath, "a.png") << "expected the picture a.png, found " << r.picturePath;
       }},
      {"--map circle --plot plane --plane tongues --pattern ABBA --transient 3 --averaged 9 -o a.png",
       [](const RenderRequest& r) {
         EXPECT_EQ(r.settings.type, planePlot) << "expected the parameter plane, found " << int(r.settings.type);
         EXPECT_TRUE(r.settings.planeKind == PlaneKind::tongues) << "expected the tongues";
         // value_or with a sentinel makes an unset optional fail the comparison instead of being
         // dereferenced.
         EXPECT_EQ(r.settings.pattern.value_or("?"), "ABBA") << "expected the pattern ABBA";
         EXPECT_EQ(r.settings.transient.value_or(-1), 3) << "expected 3 transient steps";
         EXPECT_EQ(r.settings.averaged.value_or(-1), 9) << "expected 9 averaged steps";
       }},
      {"--map circle --plot exit-time --omega 0.25 --data d.csv",
       [](const RenderRequest& r) {
         EXPECT_EQ(r.settings.family, 7) << "expected the circle map (7), found " << r.settings.family;
         EXPECT_EQ(r.settings.type, exitTimePlot) << "expected exit time";
         // ASSERT returns from the lambda before the dereference below, so an unset omega ends
         // only this case's checks and the loop goes on.
         ASSERT_TRUE(r.settings.omega.has_value()) << "expected omega set";
         EXPECT_EQ(*r.settings.omega, 0.25) << "expected omega 0.25, found " << *r.settings.omega;
         EXPECT_EQ(r.dataPath, "d.csv") << "expected the data d.csv, found " << r.dataPath;
         // --data alone is enough output here; the bad case "--map cosine" with neither --data nor
         // -o must be refused naming -o.
         EXPECT_TRUE(r.picturePath.empty()) << "expected no picture, found " << r.picturePath;
       }},
      {"--map tent --plot lyapunov --mu 1.5 --n 3 --t 0 --x0 -0.125 -o a.png",
       [](const RenderRequest& r) {
         EXPECT_EQ(r.settings.family, 6) << "expected the tent map (6)";
         EXPECT_EQ(*r.settings.mu, 1.5) << "expected mu 1.5";
         EXPECT_EQ(*r.settings.n, 3) << "expected n 3";
         EXPECT_EQ(*r.settings.t, 0) << "expected t 0";
         // A value starting with '-' after an option that takes a number is read as that number,
         // not as another option.
         EXPECT_EQ(*r.settings.x0, -0.125) << "expected x0 -0.125";
       }},
      {"--bounds -1 2.5 1e-3 4 --size 16x16384 --tile 3/7 -o a.png",
       [](const RenderRequest& r) {
         // 16 and 16384 are the accepted edges of --size; the bad cases show 15 and 16385 refused.
         // Tile indices are 1-based up to the count, since 0/2 and 3/2 are refused.
         const std::array<double, 4> b{-1, 2.5, 1e-3, 4};
         EXPECT_EQ(*r.settings.bounds, b) << "expected the bounds -1 2.5 0.001 4";
         EXPECT_EQ(r.width, 16) << "expected 16 wide, found " << r.width;
         EXPECT_EQ(r.height, 16384) << "expected 16384 high, found " << r.height;
         EXPECT_EQ(r.tileIndex, 3) << "expected band 3, found " << r.tileIndex;
         EXPECT_EQ(r.tileCount, 7) << "expected 7 bands, found " << r.tileCount;
       }},
      {"--axes off --square on --critical on --shade on --color #ff8000 --background #000000 -o a.png",
       [](const RenderRequest& r) {
         EXPECT_EQ(*r.settings.axes, false) << "expected axes off";
         ASSERT_TRUE(r.settings.shade.has_value()) << "expected --shade read, found it unset";
         EXPECT_EQ(*r.settings.shade, true) << "expected shading on, found off";
         EXPECT_EQ(*r.settings.square, true) << "expected the square on";
         EXPECT_EQ(*r.settings.critical, true) << "expected the critical line on";
         // Each hex pair is divided by 255: ff is 255 giving 1.0, 80 is 128 giving 128/255, 00
         // gives 0.
         const std::array<float, 3> orange{1.0f, 128 / 255.0f, 0.0f};
         EXPECT_EQ(*r.settings.color, orange) << "expected the colour #ff8000";
         const std::array<float, 3> black{0, 0, 0};
         EXPECT_EQ(*r.settings.background, black) << "expected a black background";
       }},
      {"--map circle --plot plane --plane tongues --denominators 12 --fit on --scale on -o a.png",
       [](const RenderRequest& r) {
         // --denominators is only accepted with the circle map's tongue plane; the bad cases
         // refuse it on a plane plot without --plane tongues.
         EXPECT_EQ(r.settings.denominators.value_or(-1), 12) << "expected q up to 12";
         EXPECT_TRUE(r.settings.fit.value_or(false)) << "expected --fit on read";
         EXPECT_TRUE(r.settings.scale.value_or(false)) << "expected --scale on read";
       }},
      {"-o a.png",
       [](const RenderRequest& r) {
         EXPECT_EQ(r.style.dotsPerInch, 96) << "expected 96 dpi by default";
         EXPECT_EQ(r.style.lines, 1) << "expected lines a pixel wide by default";
       }},
      {"--dpi 300 -o a.png",
       [](const RenderRequest& r) {
         EXPECT_EQ(r.style.dotsPerInch, 300) << "expected 300 dpi";
         // Without --scale-lines the line width follows the dpi over a 96 base: 300 / 96 = 3.125.
         EXPECT_EQ(r.style.lines, 300 / 96.0) << "expected the lines to follow the dpi, found " << r.style.lines;
       }},
      {"--scale-lines 2.5 --dpi 384 -o a.png",
       [](const RenderRequest& r) {
         EXPECT_EQ(r.style.dotsPerInch, 384) << "expected 384 dpi";
         // An explicit --scale-lines beats the width --dpi would give (384 / 96 = 4), here with
         // --scale-lines given first.
         EXPECT_EQ(r.style.lines, 2.5) << "expected --scale-lines to win over --dpi, found " << r.style.lines;
       }},
      {"--dpi 72 -o a.png",
       [](const RenderRequest& r) {
         // 72 / 96 would be 0.75, so the width derived from dpi is held at a minimum of 1.
         EXPECT_EQ(r.style.lines, 1) << "expected lines never thinner than a pixel, found " << r.style.lines;
       }},
      {"--help", [](const RenderRequest& r) { EXPECT_TRUE(r.help) << "expected the help asked for"; }},
  };
  // SCOPED_TRACE tags every failure with the line being parsed; the ASSERT stops the whole test at
  // the first refused line, skipping later cases.
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.line);
    RenderRequest r;
    std::string error;
    ASSERT_TRUE(parseRenderArgs(words(c.line), r, error)) << "expected the line accepted, found: " << error;
    c.check(r);
  }
}

// Each line must be refused with a message that starts with the named option, so a user can find
// what to change.
TEST(RenderArgsTest, BadLinesNameTheOptionAtFault) {
  // The cases cover unknown options and stray words, values of the wrong form, values just past
  // their limits (for example --t 2147483648, one past the largest 32-bit int), options given
  // without the plot or map they need, an option with no value, a missing -o, and endings the
  // picture format does not know or that do not fit a tiled render.
  const std::pair<const char*, const char*> cases[] = {
      {"--frobnicate -o a.png", "--frobnicate"},
      {"--plot plane --pattern ABC -o a.png", "--pattern"},
      {"--plot plane --pattern AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB -o a.png", "--pattern"},
      {"--plot plane --plane spiral -o a.png", "--plane"},
      {"--plot plane --plane tongues -o a.png", "--plane"},
      {"--plot plane --averaged 0 -o a.png", "--averaged"},
      {"--plot plane --transient -1 -o a.png", "--transient"},
      {"--pattern AB -o a.png", "--pattern"},
      {"stray -o a.png", "stray"},
      {"--size 0x5 -o a.png", "--size"},
      {"--size 15x700 -o a.png", "--size"},
      {"--size 700x16385 -o a.png", "--size"},
      {"--size 700 -o a.png", "--size"},
      {"--size 70x70x70 -o a.png", "--size"},
      {"--mu abc -o a.png", "--mu"},
      {"--mu 1,5 -o a.png", "--mu"},
      {"--mu nan -o a.png", "--mu"},
      {"--mu inf -o a.png", "--mu"},
      {"--x0 -inf -o a.png", "--x0"},
      {"--mu 1e999 -o a.png", "--mu"},
      {"--mu", "--mu"},
      {"--n 0 -o a.png", "--n"},
      {"--n 2.5 -o a.png", "--n"},
      {"--t -1 -o a.png", "--t"},
      {"--t 2147483648 -o a.png", "--t"},
      {"--bounds 1 0 0 1 -o a.png", "--bounds"},
      {"--bounds 0 1 1 1 -o a.png", "--bounds"},
      {"--bounds 0 1 0 -o a.png", "--bounds"},
      {"--bounds 0 1 0 nan -o a.png", "--bounds"},
      {"--bounds 0 5e-324 0 1 -o a.png", "--bounds"},
      {"--tile 3/2 -o a.png", "--tile"},
      {"--tile 0/2 -o a.png", "--tile"},
      {"--tile 2 -o a.png", "--tile"},
      {"--tile 1/20 --size 16x16 -o a.png", "--tile"},
      {"--map quadratic -o a.png", "--map"},
      {"--plot spiral -o a.png", "--plot"},
      {"--axes yes -o a.png", "--axes"},
      {"--color red -o a.png", "--color"},
      {"--background #12345g -o a.png", "--background"},
      {"--omega 0.3 -o a.png", "--omega"},
      {"--map cosine", "-o"},
      {"-o", "-o"},
      {"--dpi 0 -o a.png", "--dpi"},
      {"--dpi 100001 -o a.png", "--dpi"},
      {"--dpi 9.5 -o a.png", "--dpi"},
      {"--scale-lines 0.5 -o a.png", "--scale-lines"},
      {"--scale-lines 17 -o a.png", "--scale-lines"},
      {"--scale-lines nan -o a.png", "--scale-lines"},
      {"--fit maybe -o a.png", "--fit"},
      {"--scale 1 -o a.png", "--scale"},
      {"--map circle --plot plane --plane tongues --denominators 0 -o a.png", "--denominators"},
      {"--map circle --plot plane --plane tongues --denominators 1001 -o a.png", "--denominators"},
      {"--map circle --plot plane --denominators 9 -o a.png", "--denominators"},
      {"-o fig.jpg", "-o"},
      {"--output plot.svgz", "--output"},
      {"-o plot.pdf.bak", "-o"},
      {"--tile 1/2 -o band.svg", "--tile"},
  };
  for (const auto& [line, option] : cases) {
    SCOPED_TRACE(line);
    RenderRequest r;
    std::string error;
    EXPECT_FALSE(parseRenderArgs(words(line), r, error)) << "expected the line refused, found it accepted";
    // rfind(option, 0) can only match at position 0, so this is 0 only when the message begins
    // with the option.
    EXPECT_EQ(error.rfind(option, 0), 0u) << "expected a message starting with " << option << ", found: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "expected one line, found: " << error;
  }
}

// low and high differ only at the 27th decimal (…151386 against …152386), 1e-27 apart, which is
// finer than one double can hold at 3.57.
TEST(RenderArgsTest, BoundsOfThirtyDigitsAreDeepForTheSweepsOfMu) {
  const std::string low = "3.569945671870944901842005151386", high = "3.569945671870944901842005152386";
  RenderRequest r;
  std::string error;
  ASSERT_TRUE(parseRenderArgs(words("--plot lyapunov --bounds " + low + " " + high + " -5 1 -o a.png"), r, error))
      << error;
  ASSERT_TRUE(r.settings.bounds.has_value());
  // xmin and xmax are rebuilt from each leading double and its boundsLow entry; their difference
  // must keep the 1e-27 even though the leading doubles are equal, as the last check shows.
  const core::DD xmin((*r.settings.bounds)[0], r.settings.boundsLow[0]);
  const core::DD xmax((*r.settings.bounds)[1], r.settings.boundsLow[1]);
  EXPECT_NEAR((xmax - xmin).hi, 1e-27, 1e-30) << "expected XMIN and XMAX 1e-27 apart";
  EXPECT_EQ((*r.settings.bounds)[0], (*r.settings.bounds)[1]) << "expected one double for both";

  // The same deep bounds are accepted for the lyapunov plot but refused for the default cobweb,
  // and deeper still, reversed or written as an expression they are refused for bifurcation too.
  const std::pair<std::string, const char*> refused[] = {
      // A cobweb's x is a double.
      {"--bounds " + low + " " + high + " 0 1 -o a.png", "--bounds: XMIN and XMAX past a double's digits need"},
      // Past the deepest view, 3e-32 of µ.
      {"--plot bifurcation --bounds 3.5699456718709449018420051513860 3.5699456718709449018420051513861 0 1 -o a.png",
       "--bounds: these bounds are too close together"},
      {"--plot bifurcation --bounds " + high + " " + low + " 0 1 -o a.png", "--bounds: expected XMIN < XMAX"},
      {"--plot bifurcation --bounds 3.5+1 4 0 1 -o a.png", "--bounds: expected a finite number"},
  };
  // error is shared across cases, so each refusal must write its own message for the prefix check
  // to mean anything.
  for (const auto& [line, message] : refused) {
    RenderRequest bad;
    EXPECT_FALSE(parseRenderArgs(words(line), bad, error)) << "expected refused: " << line;
    EXPECT_EQ(error.rfind(message, 0), 0u) << "expected a message starting with '" << message << "', found: " << error;
  }
}

// A formula line sets the formula family and fills every FormulaDefinition field from its options.
TEST(RenderArgsTest, FormulaLinesGiveTheirFamily) {
  RenderRequest r;
  std::string error;
  ASSERT_TRUE(parseRenderArgs(
      words("--formula mu*x*(1-x)^2 --nu 0.5 --x-range 0 1 --mu-range 1 7 --critical-point 1/3 --plot bifurcation "
            "-o a.png"),
      r, error))
      << "expected the line accepted, found: " << error;
  ASSERT_TRUE(r.settings.formula) << "expected a formula, found none";
  const FormulaDefinition& s = *r.settings.formula;
  EXPECT_EQ(r.settings.family, kFormulaFamily) << "expected family " << kFormulaFamily << ", found "
                                               << r.settings.family;
  EXPECT_EQ(s.text, "mu*x*(1-x)^2") << "expected the formula, found " << s.text;
  EXPECT_EQ(s.nu, 0.5) << "expected nu 0.5, found " << s.nu;
  EXPECT_EQ(s.xLow, 0) << "expected x from 0, found " << s.xLow;
  EXPECT_EQ(s.xHigh, 1) << "expected x to 1, found " << s.xHigh;
  EXPECT_EQ(s.muLow, 1) << "expected mu from 1, found " << s.muLow;
  EXPECT_EQ(s.muHigh, 7) << "expected mu to 7, found " << s.muHigh;
  // mu starts three quarters into its range: 1 + 0.75 × (7 - 1) = 5.5.
  EXPECT_EQ(s.mu, 5.5) << "expected mu three quarters into its range, 5.5, found " << s.mu;
  EXPECT_EQ(s.critical, "1/3") << "expected the critical point 1/3, found " << s.critical;

  // µ in UTF-8 on the command line is the dialog's Mac Roman µ.
  ASSERT_TRUE(parseRenderArgs(words("--formula \xC2\xB5*x -o a.png"), r, error)) << error;
  EXPECT_EQ(r.settings.formula->text, "\xB5*x") << "expected the Mac Roman mu, found " << r.settings.formula->text;
}

// Formula errors carry the option, the part of the dialog at fault and a 1-based column.
TEST(RenderArgsTest, BadFormulaLinesNameTheOptionAndTheColumn) {
  // In "mu*sinx(x)" m, u and * take columns 1 to 3, so sinx starts at column 4; in "mu*(x" the
  // unclosed '(' is at column 4 and the end is reported at column 6, one past the five characters.
  // A range or nu given without --formula is refused, as is --formula together with --map.
  const std::pair<const char*, const char*> cases[] = {
      {"--formula mu*sinx(x) -o a.png", "--formula: f(x): Unknown name 'sinx': did you mean sin, sinh? (column 4)."},
      {"--formula mu*(x -o a.png", "--formula: f(x): The '(' at column 4 is not closed (column 6)."},
      {"--formula x --critical-point x -o a.png", "--critical-point: Critical point: 'x' cannot be used here"},
      {"--formula x --x-range 1 0 -o a.png", "--x-range: expected LOW < HIGH"},
      {"--formula x --mu-range 0 inf -o a.png", "--mu-range: expected a finite number"},
      {"--formula x --x-range 0 1e-320 -o a.png", "--x-range: These bounds are too close"},
      {"--formula x --nu nan -o a.png", "--nu: expected a finite number"},
      {"--formula x --map cosine -o a.png", "--formula: give either --map or --formula"},
      {"--nu 1 -o a.png", "--nu: only a formula has it"},
      {"--mu-range 0 1 -o a.png", "--mu-range: only a formula has it"},
      {"--formula \xE2\x88\x9A(x) -o a.png", "--formula: f(x): The character '\xE2\x88\x9A' has no meaning"},
      {"--formula \xE4\xB8\xAD(x) -o a.png", "--formula: '\xE4\xB8\xAD(x)' holds a character"},
      {"--formula", "--formula: needs a value"},
  };
  for (const auto& [line, start] : cases) {
    SCOPED_TRACE(line);
    RenderRequest r;
    std::string error;
    EXPECT_FALSE(parseRenderArgs(words(line), r, error)) << "expected the line refused, found it accepted";
    EXPECT_EQ(error.rfind(start, 0), 0u) << "expected a message starting with '" << start << "', found: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "expected one line, found: " << error;
  }
}

// The whole message: the option really at fault, what is wrong with it, and
// what was typed escaped so that it can neither break the line nor reach a
// terminal as a control sequence.
TEST(RenderArgsTest, MessagesSayWhatIsWrongAndShowWhatWasTyped) {
  // Here the whole message must match. -1e308 to 1e308 spans 2e308, which overflows to infinity,
  // so the width is not finite. --mu-range given before --formula still gets the range message, so
  // the check cannot depend on --formula having been read first. Newlines, carriage returns and
  // other control or high bytes in what was typed appear as \n, \r or \xNN, keeping the message on
  // one printable line.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--formula", "x", "--mu-range", "0", "1e-320", "-o", "a.png"},
       "--mu-range: These bounds are too close together to show (HIGH - LOW is too small)"},
      {{"--formula", "x", "--mu-range", "-1e308", "1e308", "-o", "a.png"},
       "--mu-range: These bounds are too far apart to show (HIGH - LOW is not a finite number)"},
      {{"--mu-range", "-1e308", "1e308", "--formula", "x", "-o", "a.png"},
       "--mu-range: These bounds are too far apart to show (HIGH - LOW is not a finite number)"},
      {{"--formula", "x", "--x-range", "-1e308", "1e308", "-o", "a.png"},
       "--x-range: These bounds are too far apart to show (HIGH - LOW is not a finite number)"},
      {{"--bounds", "-1e308", "1e308", "0", "1", "-o", "a.png"},
       "--bounds: XMIN and XMAX are too far apart to show (XMAX - XMIN is not a finite number)"},
      {{"--bounds", "0", "1", "-1e308", "1e308", "-o", "a.png"},
       "--bounds: YMIN and YMAX are too far apart to show (YMAX - YMIN is not a finite number)"},
      {{"--bounds", "0", "5e-324", "0", "1", "-o", "a.png"},
       "--bounds: XMIN and XMAX are too close together to show (XMAX - XMIN is too small)"},
      {{"--bounds", "1e308", "-1e308", "0", "1", "-o", "a.png"}, "--bounds: expected XMIN < XMAX and YMIN < YMAX"},
      {{"--mu", "1\n2", "-o", "a.png"}, "--mu: expected a finite number, found '1\\n2'"},
      {{"--map", "\x1b[2J\x1b]0;owned\x07", "-o", "a.png"},
       "--map: expected logistic, cosine, cubic, exponential, tangent, tent or circle, found "
       "'\\x1b[2J\\x1b]0;owned\\x07'"},
      {{"--color", "#12\r34", "-o", "a.png"}, "--color: expected a colour #rrggbb, found '#12\\r34'"},
      {{"--fr\x9bob", "-o", "a.png"}, "--fr\\x9bob: unknown option"},
      {{"-o", "a.png", "stray\nword"}, "stray\\nword: unexpected argument"},
  };
  // The arguments are passed as vectors, not through words, which would split them at the embedded
  // newline.
  for (const auto& [args, want] : cases) {
    RenderRequest r;
    std::string error;
    EXPECT_FALSE(parseRenderArgs(args, r, error)) << want << ": expected the line refused, found it accepted";
    EXPECT_EQ(error, want) << "expected the message '" << want << "'";
  }
}

// The format comes from the ending of the last path part, in any letter case; a path with no
// ending there, "-" or a bare ".svg" name gives png, and an unknown ending is refused.
TEST(RenderArgsTest, EndingsChooseThePictureFormat) {
  struct Case {
    const char* path;
    bool good;
    PictureFormat format;
  } cases[] = {
      {"plot.png", true, PictureFormat::png},   {"plot.svg", true, PictureFormat::svg},
      {"PLOT.SVG", true, PictureFormat::svg},   {"a/b.c/plot.Pdf", true, PictureFormat::pdf},
      {"-", true, PictureFormat::png},          {"/dev/null", true, PictureFormat::png},
      {"folder.svg/plot", true, PictureFormat::png}, {".svg", true, PictureFormat::png},
      {"plot.jpg", false, PictureFormat::png},  {"plot.svg.txt", false, PictureFormat::png},
  };
  for (const Case& c : cases) {
    // format starts at pdf, so a call that returned true without setting it would fail every case
    // expecting png or svg.
    PictureFormat format = PictureFormat::pdf;
    const bool good = pictureFormatOf(c.path, format);
    EXPECT_EQ(good, c.good) << c.path << ": expected " << (c.good ? "a format" : "the ending refused");
    // The format is only compared when both sides call the path good; for refused endings only the
    // result matters.
    if (good && c.good) {
      EXPECT_EQ(int(format), int(c.format)) << c.path << ": expected format " << int(c.format) << ", found "
                                            << int(format);
    }
  }
}

// For each height and count, the bands 1 to count, taken in order, must be non-empty, each start
// where the one before ended, and the last end at the height, so every row lands in exactly one
// band; how the rows are split among them is not checked.
TEST(RenderArgsTest, TilesCoverEveryRowOnce) {
  const std::array<int, 3> cases[] = {{700, 1, 1}, {700, 3, 3}, {701, 7, 7}, {16, 16, 16}, {16384, 5, 5}};
  // lastIndex equals count in every case, so every band is walked.
  for (const auto& [height, lastIndex, count] : cases) {
    int next = 0;
    for (int i = 1; i <= lastIndex; ++i) {
      int first = 0, rows = 0;
      tileRows(height, i, count, first, rows);
      EXPECT_EQ(first, next) << "expected band " << i << "/" << count << " of " << height << " to start at " << next
                             << ", found " << first;
      EXPECT_GT(rows, 0) << "expected band " << i << "/" << count << " of " << height << " to have rows";
      next = first + rows;
    }
    EXPECT_EQ(next, height) << "expected the " << count << " bands to end at row " << height << ", found " << next;
  }
}

}  // namespace
