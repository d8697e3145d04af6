// Where the writers put their bytes (render's -o and --data, Save Picture,
// Export Data), by one rule that never replaces what is not a regular file:
//  - a regular file, or a name with nothing there yet: the bytes go to a
//    temporary file beside it, which takes its place only when all is
//    written. Until then a failure, the end of the object, or SIGINT or
//    SIGTERM (once removeTemporariesOnSignal ran) removes the temporary
//    file, so no partial or empty file is ever left under the name;
//  - a symbolic link (or a chain of them): the same, beside and over the
//    file it finally leads to, so the link stays a link;
//  - a FIFO, a character device (/dev/null, a terminal), a socket, or "-"
//    for standard output: the bytes go straight into it;
//  - a folder, or anything else: refused.
// A failed write, flush or close keeps the system's reason for the message.
// Leaves out: what is written.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` by the rule above ("-" is standard output); false with a
  // one-line reason when it cannot. Opening a FIFO waits for its reader.
  bool open(const std::string& path, std::string& error);
  std::FILE* stream() { return file_; }
  // Whether the bytes go straight into the target, with no temporary file.
  bool direct() const { return direct_; }
  // Writes all of `bytes`; false with the reason.
  bool write(const void* bytes, size_t size, std::string& error);
  // Why a write through stream() failed: "cannot write PATH: REASON".
  std::string failure() const;
  // Flushes, closes and renames; false with a reason, the temporary removed.
  bool commit(std::string& error);
  // Removes the temporary file, if any; a direct target is only closed.
  void discard();

 private:
  static ssize_t writeCookie(void* self, const char* bytes, size_t size);
  static int closeCookie(void* self);
  bool attach(int fd, std::string& error);

  std::string path_;       // as the caller named it, for messages
  std::string temporary_;  // empty when writing straight into the target
  std::string target_;     // what the temporary file replaces
  std::FILE* file_ = nullptr;
  int fd_ = -1;
  int writeError_ = 0;  // errno of the first failed write or close
  bool direct_ = false;
  int slot_ = -1;
};

// Whether two output paths name the same file once links are followed: the
// same device and inode for files there, the same folder and name for files
// not there yet. "-" is standard output.
bool sameOutput(const std::string& a, const std::string& b);

// A path or argument as a one-line message may show it: unchanged unless it
// holds control characters or bytes that are not UTF-8, which are escaped
// (\n, \x1b, ...; a backslash then as \\), so that a message stays one line
// and sends nothing to a terminal but text.
std::string printableText(const std::string& text);

// Installs handlers of SIGINT and SIGTERM that remove every open temporary
// file and end the process with status 130 (SIGINT) or 143 (SIGTERM).
void removeTemporariesOnSignal();
