// Resource files: compiled into the program, or read from the folder that
// VANTOR_RESOURCES names; nib pictures and function keys; texts of the
// information dictionary; the help page.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/utilities.h"
#include "toolbox/Carbon.h"
#include "toolbox/Frontend.h"
#include "toolbox/internal/Nib.h"
#include "toolbox/internal/WindowRecord.h"
#include "unit/resource_folder.h"

namespace {

// Reads a length-prefixed string: byte 0 holds the count and the characters follow it, so the
// bytes {3,'o','l','d'} give "old".
std::string pascal(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

// With the variable unset, each listed file must be readable and must contain its marker text. A
// name that is not among the resources must then fail without writing to the output string.
TEST_F(ResourceFolder, TheProgramCarriesItsResources) {
  // Unsets the variable so the built-in copies are read, whatever the environment that launched
  // the test.
  useBuiltIn();
  struct Case {
    const char* file;
    const char* holds;
  };
  const Case cases[] = {
      {"Vantor.nib", "menubar MenuBar"},
      {"Common.nib", "window Parameters"},
      {"Info.conf", "CFBundleVersion"},
      {"Vantor.rsrc", "vers 1"},
      {"guide.md", "# Vantor User Guide"},
      {"about.png", "PNG"},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(tb::readResourceFile(c.file, text)) << "expected " << c.file << " built in, found it missing";
    EXPECT_NE(std::string::npos, text.find(c.holds))
        << "expected " << c.file << " to hold " << c.holds << ", found " << text.size() << " bytes without it";
  }
  // The seed value lets the test tell whether a failed read wrote anything into the string.
  std::string text = "untouched";
  EXPECT_FALSE(tb::readResourceFile("Missing.nib", text)) << "expected no Missing.nib, found one";
  EXPECT_EQ("untouched", text) << "expected a failed read to leave the text alone";
}

// Once the folder is named, it replaces the built-in files entirely: a file missing from the
// folder is not found, even though a built-in copy of it exists.
TEST_F(ResourceFolder, AFolderNamedInTheEnvironmentComesInstead) {
  write("Vantor.nib", "# a nib of the folder\n");
  useFolder();
  std::string text;
  ASSERT_TRUE(tb::readResourceFile("Vantor.nib", text)) << "expected the folder's Vantor.nib read";
  EXPECT_EQ("# a nib of the folder\n", text) << "expected the folder's text, found " << text;
  // guide.md is built in but was never written to the folder, so a failed read here shows there is
  // no fallback.
  EXPECT_FALSE(tb::readResourceFile("guide.md", text))
      << "expected the folder alone to be read, found guide.md from elsewhere";
  // An empty value must behave like an unset variable.
  setenv("VANTOR_RESOURCES", "", 1);
  EXPECT_TRUE(tb::readResourceFile("guide.md", text)) << "expected an empty folder name to mean the built-in files";
}

// The picture line "at 10 20" is checked at image x 20+3 and y 10+2, so the first number is
// vertical and the second horizontal. Each malformed variant must make OpenWindowFromNib return
// null rather than a window without its picture.
TEST_F(ResourceFolder, NibPicturesAreDrawnIntoTheContentOrRefuseTheWindow) {
  QImage red(4, 3, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(dir_ + "/red.png"))) << "expected the test picture written";
  // The name ends in .png but the contents are not an image, so loading it must fail.
  write("text.png", "not a picture");
  useFolder();
  struct Case {
    const char* what;
    const char* line;
    bool made;
  };
  const Case cases[] = {
      {"a picture", "picture \"red.png\" at 10 20", true},
      {"a missing file", "picture \"none.png\" at 10 20", false},
      {"a file that is no picture", "picture \"text.png\" at 10 20", false},
      {"no at", "picture \"red.png\" 10 20", false},
      {"a negative place", "picture \"red.png\" at -1 20", false},
      {"a place that does not read", "picture \"red.png\" at 10 2O", false},
      {"too few words", "picture \"red.png\" at 10", false},
  };
  for (const Case& c : cases) {
    // Test.nib is rewritten on every pass: a 60 by 40 window whose background the test expects to
    // show as pure blue, with the case's line as its only picture.
    write("Test.nib", std::string("window W\n  size 60 40\n  background 0 0 65535\n  ") + c.line + "\nend\n");
    WindowRef w = OpenWindowFromNib(CFSTR("Test"), CFSTR("W"));
    EXPECT_EQ(c.made, w != nullptr) << c.what << ": expected " << (c.made ? "a window" : "a refusal") << ", found "
                                    << (w != nullptr ? "a window" : "a refusal");
    // Refused cases have no window, so the pixel checks are skipped.
    if (w == nullptr) continue;
    const QImage& image = w->port.image;
    // inside is the last pixel of the 4 by 3 red picture placed at x 20, y 10. outside is one
    // column to its right, on the picture's top row.
    const QColor inside = image.pixelColor(20 + 3, 10 + 2), outside = image.pixelColor(20 + 4, 10);
    EXPECT_EQ(QColor(255, 0, 0), inside) << c.what << ": expected the picture's red at its last pixel, found "
                                         << inside.name().toStdString();
    EXPECT_EQ(QColor(0, 0, 255), outside) << c.what << ": expected the background beside the picture, found "
                                          << outside.name().toStdString();
    // Each window that was made is disposed, so the next pass starts without it.
    DisposeWindow(w);
  }
}

// Only fkey values 1 to 12 are accepted. 0, 13, a non-number or a missing number must make
// parseNib refuse the whole nib.
TEST_F(ResourceFolder, FunctionKeysOfMenuItems) {
  useFolder();
  struct Case {
    const char* what;
    const char* item;
    bool reads;
    int key;
  };
  const Case cases[] = {
      {"F1", "item \"Help\" fkey 1", true, 1},
      {"F12 with a Command key", "item \"Help\" key H fkey 12", true, 12},
      {"F0", "item \"Help\" fkey 0", false, 0},
      {"F13", "item \"Help\" fkey 13", false, 0},
      {"a key that does not read", "item \"Help\" fkey F1", false, 0},
      {"no number", "item \"Help\" fkey", false, 0},
  };
  for (const Case& c : cases) {
    write("Keys.nib", std::string("menubar Bar\n  menu 300 \"Keys\"\n    ") + c.item + "\nend\n");
    NibRecord nib;
    std::string text;
    // The nib is read back through readResourceFile, so the folder lookup is exercised before
    // parseNib sees the text.
    ASSERT_TRUE(tb::readResourceFile("Keys.nib", text)) << "expected the test nib written";
    const bool reads = tb::parseNib(text, nib);
    EXPECT_EQ(c.reads, reads) << c.what << ": expected the nib " << (c.reads ? "read" : "refused") << ", found it "
                              << (reads ? "read" : "refused");
    // Skips the key check when either side refused; a disagreement is already reported above.
    if (!reads || !c.reads) continue;
    // The single item sits first in the first menu of the bar named "Bar".
    const int key = nib.menuBars["Bar"].menus.at(0).items.at(0).functionKey;
    EXPECT_EQ(c.key, key) << c.what << ": expected F" << c.key << ", found F" << key;
  }
}

// GetInfoString fills a Str255 length-prefixed string with the value stored under a key of
// Info.conf.
TEST_F(ResourceFolder, TextsOfTheInformationDictionary) {
  useBuiltIn();
  Str255 text;
  ASSERT_TRUE(GetInfoString(CFSTR("NSHumanReadableCopyright"), text)) << "expected the shipped licence line";
  EXPECT_NE(std::string::npos, pascal(text).find("MIT License")) << "expected the licence named, found " << pascal(text);
  EXPECT_NE(std::string::npos, pascal(text).find('\xA9')) << "expected the copyright sign in Mac Roman, found "
                                                           << pascal(text);
  ASSERT_TRUE(GetInfoString(CFSTR("CFBundleGetInfoString"), text)) << "expected the shipped description";
  EXPECT_EQ("An explorer of one-dimensional maps", pascal(text)) << "expected the description";

  // Two keys: one holds a number rather than a quoted text, and one holds a 300-character text.
  write("Info.conf", "Number = 3\nLong = \"" + std::string(300, 'x') + "\"\n");
  useFolder();
  // Seeds text as "old" so that a failed lookup can be shown to leave it unchanged.
  text[0] = 3, text[1] = 'o', text[2] = 'l', text[3] = 'd';
  EXPECT_FALSE(GetInfoString(CFSTR("Missing"), text)) << "expected no text for a missing key";
  EXPECT_FALSE(GetInfoString(CFSTR("Number"), text)) << "expected no text for a number";
  EXPECT_EQ("old", pascal(text)) << "expected the string untouched when there is no text";
  ASSERT_TRUE(GetInfoString(CFSTR("Long"), text)) << "expected a long text read";
  // The 300 characters must be cut to 255, the most a single length byte can count.
  EXPECT_EQ(255, text[0]) << "expected a long text cut at 255 characters, found " << int(text[0]);
}

// The test expects -43 for a page not among the resources and paramErr for a null page. Neither
// refusal may open the help window.
TEST_F(ResourceFolder, TheHelpPageOpensInTheHelpWindow) {
  // A null automation interface means the Qt front end is not in use, and the test stops there.
  tb::FrontendAutomation* driven = tb::frontend().automation();
  ASSERT_NE(nullptr, driven) << "expected the Qt front end";
  useBuiltIn();
  EXPECT_EQ(-43, AHGotoPage(CFSTR("Vantor Help"), CFSTR("missing.md"), nullptr)) << "expected a missing page refused";
  EXPECT_EQ(paramErr, AHGotoPage(CFSTR("Vantor Help"), nullptr, nullptr)) << "expected a page without a name refused";
  // An empty helpText is taken to mean that no help window is showing.
  EXPECT_EQ("", driven->helpText()) << "expected no help window after refusals";
  ASSERT_EQ(noErr, AHGotoPage(CFSTR("Vantor Help"), CFSTR("guide.md"), nullptr)) << "expected the guide shown";
  const std::string shown = driven->helpText();
  // Markdown is rendered: headings and tables show as text without their marks.
  EXPECT_NE(std::string::npos, shown.find("Vantor User Guide")) << "expected the guide's title shown";
  EXPECT_EQ(std::string::npos, shown.find("# Vantor")) << "expected the heading rendered, found its marks";
  EXPECT_EQ(std::string::npos, shown.find("|---|")) << "expected the tables rendered, found their marks";
  EXPECT_NE(std::string::npos, shown.find("µ·x·(1 − x)")) << "expected the logistic map's formula in UTF-8";
  // The check for a closed window comes only after one pump of the front end.
  driven->closeHelp();
  tb::frontend().pump(0);
  EXPECT_EQ("", driven->helpText()) << "expected the help window closed";
}
