/*
 * Tries three candidate folders in turn. The first is the one named relative to the running
 * program's path, read from /proc/self/exe; if that link can't be read, it is skipped. The second
 * is the source tree's docs folder. A candidate counts only if formulas.md is a regular file in
 * it; otherwise the installed name is returned unchecked.
 */
#include "documents.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool holdsDocuments(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "formulas.md", error);
}

}  // namespace

std::string documentationFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed = (program.parent_path() / VANTOR_DOCS_FROM_PROGRAM).lexically_normal();
    if (holdsDocuments(installed)) return installed.string();
  }
  if (holdsDocuments(VANTOR_SOURCE_DOCS)) return VANTOR_SOURCE_DOCS;
  return VANTOR_INSTALLED_DOCS;
}

std::string documentationLine() {
  return "The documents named here (formulas.md, plane.md, render.md, automation.md, ...)\n"
         "are in " + documentationFolder() + "\n";
}
