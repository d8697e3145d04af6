/*
 * Opens a help page: the book name and page name become UTF-8, the page is read as a resource
 * file, and its text goes to the front end's help window under the title.
 */
#include "AppleHelp.h"

#include <string>

#include "Frontend.h"
#include "internal/Nib.h"

namespace {

bool utf8Of(CFStringRef s, std::string& out) {
  if (s == nullptr) return false;
  // Four bytes a character plus the terminator leave room for any UTF-8 result; copying through
  // c_str() then drops the unused zeros.
  std::string buffer(size_t(CFStringGetLength(s)) * 4 + 1, '\0');
  if (!CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8)) return false;
  out = buffer.c_str();
  return true;
}

}  // namespace

OSStatus AHGotoPage(CFStringRef bookname, CFStringRef path, CFStringRef) {
  std::string title, page, text;
  if (!utf8Of(bookname, title) || !utf8Of(path, page) || page.empty()) return paramErr;
  if (!tb::readResourceFile(page, text)) return -43;
  tb::frontend().showHelp(title, text);
  return noErr;
}
