// Files written whole or not at all: the bytes go to a temporary file beside
// the final name, which takes its place only when all is written. Until
// then a failure, the end of the object, or SIGINT/SIGTERM (once
// removeTemporariesOnSignal ran) removes the temporary file, so no partial
// or empty file is ever left under the final name.
// Leaves out: what is written.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file; false with a one-line reason when it cannot.
  bool open(const std::string& path, std::string& error);
  std::FILE* stream() { return file_; }
  // Flushes, closes and renames; false with a reason, the temporary removed.
  bool commit(std::string& error);
  // Removes the temporary file, if any.
  void discard();

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  int slot_ = -1;
};

// Installs handlers of SIGINT and SIGTERM that remove every open temporary
// file and end the process with status 130 (SIGINT) or 143 (SIGTERM).
void removeTemporariesOnSignal();
