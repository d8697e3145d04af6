// The process list holds this application alone, with serial number 1.
#include "Processes.h"

#include "Frontend.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstring>
#include <string>

#include "Bundles.h"
#include "cf/CoreFoundation.h"
#include "TextUtils.h"

namespace {

// The serial number given to this application; its high word is always 0.
constexpr UInt32 kOurSerial = 1;

// Both the real serial and kCurrentProcess name this application, and only with a high word of 0;
// null is never ours.
bool isOurs(const ProcessSerialNumber* psn) {
  return psn != nullptr && psn->highLongOfPSN == 0 &&
         (psn->lowLongOfPSN == kOurSerial || psn->lowLongOfPSN == kCurrentProcess);
}

OSType ourSignature() {
  CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(CFBundleGetMainBundle(), CFSTR("CFBundleSignature"));
  char text[8];
  if (value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() &&
      CFStringGetCString(static_cast<CFStringRef>(value), text, sizeof text, kCFStringEncodingMacRoman) &&
      std::strlen(text) == 4) {
    return FOUR_CHAR_CODE({text[0], text[1], text[2], text[3], 0});
  }
  return FOUR_CHAR_CODE("????");
}

}  // namespace

OSErr GetCurrentProcess(ProcessSerialNumber* psn) {
  if (psn == nullptr) return paramErr;
  *psn = ProcessSerialNumber{0, kOurSerial};
  return noErr;
}

OSErr GetNextProcess(ProcessSerialNumber* psn) {
  if (psn == nullptr) return paramErr;
  // A walk starts at kNoProcess and gets this application; the next step returns kNoProcess with
  // procNotFound, which ends the walk. Any other input is paramErr.
  if (psn->highLongOfPSN == 0 && psn->lowLongOfPSN == kNoProcess) {
    *psn = ProcessSerialNumber{0, kOurSerial};
    return noErr;
  }
  if (!isOurs(psn)) return paramErr;
  *psn = ProcessSerialNumber{0, kNoProcess};
  return procNotFound;
}

OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info) {
  if (info == nullptr) return paramErr;
  if (!isOurs(psn)) return procNotFound;
  // The record must reach through processSignature; processMode is written only when the length
  // also covers it.
  if (info->processInfoLength < offsetof(ProcessInfoRec, processSignature) + sizeof(OSType)) return paramErr;
  if (info->processName != nullptr) {
    // Cut to 31 bytes after the Mac Roman conversion, so the length byte counts Mac Roman bytes
    // and the name fits a Str31.
    std::string name = tb::utf8ToMacRoman(QCoreApplication::applicationName().toStdString()).substr(0, 31);
    info->processName[0] = static_cast<unsigned char>(name.size());
    std::memcpy(info->processName + 1, name.data(), name.size());
  }
  info->processNumber = ProcessSerialNumber{0, kOurSerial};
  info->processType = FOUR_CHAR_CODE("APPL");
  info->processSignature = ourSignature();
  if (info->processInfoLength >= offsetof(ProcessInfoRec, processMode) + sizeof(UInt32)) info->processMode = 0;
  return noErr;
}

OSErr SetFrontProcess(const ProcessSerialNumber* psn) {
  if (!isOurs(psn)) return procNotFound;
  tb::frontend().bringToFront();
  return noErr;
}

OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, Boolean* result) {
  if (a == nullptr || b == nullptr || result == nullptr) return paramErr;
  // Maps kCurrentProcess to the real serial, so {0, 2} and {0, 1} compare equal; high words are
  // compared as given.
  auto serial = [](const ProcessSerialNumber* p) { return p->lowLongOfPSN == kCurrentProcess ? kOurSerial : p->lowLongOfPSN; };
  *result = a->highLongOfPSN == b->highLongOfPSN && serial(a) == serial(b);
  return noErr;
}

void SetApplicationTitle(const std::string& utf8) { tb::frontend().setApplicationTitle(utf8); }
