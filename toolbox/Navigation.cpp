// The save dialog: the front end shows it, the layer waits for it.
#include "Navigation.h"

#include "Frontend.h"
#include "internal/Hooks.h"

namespace {

// Opens the dialog and keeps polling until it closes, then reads the choice. When the front end
// reports no choice, the result is userCanceledErr and path and kind keep their old values.
OSStatus askFile(const tb::FileRequest& request, std::string& path, int& kind) {
  tb::frontend().openFileDialog(request);
  while (tb::frontend().fileDialogOpen()) tb::waitForDialog(50);
  std::string chosen;
  int chosenKind = 0;
  if (!tb::frontend().fileDialogChoice(chosen, chosenKind)) return userCanceledErr;
  path = chosen;
  kind = chosenKind;
  return noErr;
}

}  // namespace

OSStatus NavAskSaveFile(const char* title, const char* fileName, const std::vector<std::string>& kinds,
                        std::string& path, int& kind) {
  tb::FileRequest request;
  // Null strings become empty text.
  request.title = title != nullptr ? title : "";
  request.fileName = fileName != nullptr ? fileName : "";
  request.kinds = kinds;
  return askFile(request, path, kind);
}

OSStatus NavAskOpenFile(const char* title, const std::vector<std::string>& kinds, std::string& path, int& kind) {
  tb::FileRequest request;
  request.title = title != nullptr ? title : "";
  request.kinds = kinds;
  // The open dialog takes no proposed file name.
  request.open = true;
  return askFile(request, path, kind);
}
