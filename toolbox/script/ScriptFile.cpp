// The save and open dialogs in scripts: `save FILE [kind N]`, `save
// cancel`, `open [output] FILE`, `open cancel` and `expect save "TITLE"
// ["KIND"...]`. A relative FILE goes where the other
// output of a script goes; missing folders are made.
#include <QDir>
#include <QFileInfo>

#include "../Frontend.h"
#include "Script.h"

namespace tb::script {

namespace {

// Quotes each kind and joins them with single spaces, so {"Text", "PICT"} gives the two quoted
// names with one space between; an empty list gives an empty string.
std::string kindsText(const std::vector<std::string>& kinds) {
  std::string text;
  for (const std::string& k : kinds) text += (text.empty() ? "" : " ") + quote(k);
  return text;
}

}  // namespace

// Parsing happens once, when the line is read, and the returned step runs later against the
// context. It acts only in the FileDialog phase. At Idle it fails, because no dialog is waiting
// for an answer; in any other phase it returns notNow so the step is tried again.
std::function<Outcome(Context&)> parseSaveCommand(Line& line) {
  if (line.accept("cancel")) {
    return [](Context& context) {
      if (context.phase == Phase::Idle) return Outcome::fail("the save dialog open", "no save dialog");
      if (context.phase != Phase::FileDialog) return Outcome::notNow();
      FrontendAutomation* driven = frontend().automation();
      if (driven == nullptr) return Outcome::fail("a front end that shows menus and dialogs", "none");
      // Answering with no path is the cancel.
      driven->answerFileDialog(nullptr, 0);
      return Outcome::yield();
    };
  }
  const std::string file = line.any("the file to save to");
  long kind = 1;
  // The script counts kinds from 1, and the dialog's own index is worked out from it below.
  if (line.accept("kind")) kind = line.integer("the kind of file, from 1");
  // Checking failed() first keeps a bad integer from also getting this second message.
  if (!line.failed() && kind < 1) line.fail("a kind counts from 1");
  return [file, kind](Context& context) {
    if (context.phase == Phase::Idle) return Outcome::fail("the save dialog open", "no save dialog");
    if (context.phase != Phase::FileDialog) return Outcome::notNow();
    FrontendAutomation* driven = frontend().automation();
    if (driven == nullptr) return Outcome::fail("a front end that shows menus and dialogs", "none");
    const std::vector<std::string> kinds = driven->fileDialogKinds();
    // The upper bound is never below 1, so kind 1 is accepted even when the dialog offers no
    // kinds; with three kinds, kind 4 fails and lists the three.
    if (size_t(kind) > std::max<size_t>(kinds.size(), 1)) {
      return Outcome::fail("kind " + std::to_string(kind) + " in the save dialog", "kinds " + kindsText(kinds));
    }
    const std::string path = resolveOutputPath(context, file);
    // Makes every missing folder above the file so that the save itself does not fail on an absent
    // directory.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    // Converts the 1-based kind to the dialog's 0-based index: kind 1 is index 0.
    driven->answerFileDialog(&path, int(kind - 1));
    return Outcome::yield();
  };
}

std::function<Outcome(Context&)> parseOpenCommand(Line& line) {
  // `open cancel` uses the save parser's cancel step, which answers whichever file dialog is
  // showing.
  if (line.nextIsWord("cancel")) return parseSaveCommand(line);
  // A file the script brings is beside the script; one it wrote is in its
  // output folder.
  const bool written = line.accept("output");
  const std::string file = line.any("the file to open");
  return [file, written](Context& context) {
    if (context.phase == Phase::Idle) return Outcome::fail("the open dialog open", "no open dialog");
    if (context.phase != Phase::FileDialog) return Outcome::notNow();
    FrontendAutomation* driven = frontend().automation();
    if (driven == nullptr) return Outcome::fail("a front end that shows menus and dialogs", "none");
    // Paths start from the output location. A relative file the script did not write is then
    // rebased onto the script's own folder, so with script "tests/a.script", "in.txt" becomes
    // "tests/in.txt". Absolute paths and an empty name keep the output path.
    std::string path = resolveOutputPath(context, file);
    if (!written && !file.empty() && file[0] != '/') {
      path = QFileInfo(QString::fromStdString(context.scriptName)).dir().filePath(QString::fromStdString(file)).toStdString();
    }
    driven->answerFileDialog(&path, 0);
    return Outcome::yield();
  };
}

std::function<Outcome(Context&)> parseSaveExpect(Line& line) {
  const std::string title = line.text("the save dialog's title");
  std::vector<std::string> kinds;
  while (!line.atEnd() && !line.failed()) kinds.push_back(line.text("a kind of file"));
  return [title, kinds](Context& context) {
    if (context.phase == Phase::Idle) return Outcome::fail("the save dialog " + quote(title), "no save dialog");
    if (context.phase != Phase::FileDialog) return Outcome::notNow();
    FrontendAutomation* driven = frontend().automation();
    if (driven == nullptr) return Outcome::fail("a front end that shows menus and dialogs", "none");
    const std::string foundTitle = driven->fileDialogTitle();
    const std::vector<std::string> foundKinds = driven->fileDialogKinds();
    // With no kinds given only the title is checked; otherwise the offered kinds must match the
    // list exactly, in the same order.
    if (foundTitle != title || (!kinds.empty() && foundKinds != kinds)) {
      return Outcome::fail("the save dialog " + quote(title) + (kinds.empty() ? "" : " offering " + kindsText(kinds)),
                           "the save dialog " + quote(foundTitle) + " offering " + kindsText(foundKinds));
    }
    // Returns done without answering, so the dialog stays up for a following save or open step.
    return Outcome::done();
  };
}

}  // namespace tb::script
