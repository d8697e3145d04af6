// Window event handlers, control hits and application-modal loops.
#include "CarbonEvents.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Dialogs.h"
#include "Events.h"
#include "Frontend.h"
#include "Windows.h"
#include "internal/MenuBar.h"
#include "internal/EventQueue.h"
#include "internal/WidgetControls.h"
#include "internal/WindowRecord.h"

// The event that handlers receive as an EventRef. dispatchControlHit and dispatchBoundsChanged
// build it on their stack, so it lives only while it is being dispatched. GetEventParameter reads
// its direct object from `control` first and falls back to `window`.
struct EventRecordOpaque {
  UInt32 eventClass = 0;
  UInt32 eventKind = 0;
  ControlRef control = nullptr;
  ControlPartCode part = 0;
  WindowRef window = nullptr;  // the window of a window event
  UInt32 attributes = 0;
};

// One installed handler. InstallEventHandler allocates it and hands it out as the EventHandlerRef.
// state().handlers owns it, and RemoveEventHandler, removeWindowHandlers or EventState's
// destructor frees it.
struct EventHandlerRecord {
  WindowRef window = nullptr;
  EventHandlerUPP proc = nullptr;
  std::vector<EventTypeSpec> types;
  void* userData = nullptr;
};

namespace tb {

namespace {

// One entry of the modal stack. A running loop's entry lives on RunAppModalLoopForWindow's stack.
// An entry with `state` set is heap-allocated by BeginAppModalStateForWindow, never runs a loop,
// and is deleted by EndAppModalStateForWindow.
struct ModalLoop {
  WindowRef window;
  bool quit = false;
  bool state = false;  // a modal state of BeginAppModalStateForWindow, owned by the list
};

struct EventState {
  std::vector<EventHandlerRecord*> handlers;  // oldest first
  std::vector<ModalLoop*> loops;              // outermost first
  // Handlers of windows that live until the program ends go with it.
  ~EventState() {
    for (EventHandlerRecord* h : handlers) delete h;
  }
};

// A function-local static, so the lists are built on first use and the handlers are freed at
// program exit.
EventState& state() {
  static EventState s;
  return s;
}

bool installed(EventHandlerRecord* h) {
  auto& list = state().handlers;
  return std::find(list.begin(), list.end(), h) != list.end();
}

// Class and kind must both match one listed spec. A handler installed with no types is never
// called.
bool wants(const EventHandlerRecord& h, UInt32 eventClass, UInt32 eventKind) {
  return std::any_of(h.types.begin(), h.types.end(),
                     [&](const EventTypeSpec& t) { return t.eventClass == eventClass && t.eventKind == eventKind; });
}

// The modal window or its sheet, whichever a person works in.
WindowRef keyTarget(WindowRef modal) {
  WindowRef sheet = attachedSheet(modal);
  return sheet != nullptr ? sheet : modal;
}

// Input while a dialog is modal. A click counts as the dialog's when it lands on the modal window
// or on a sheet whose parent it is. Only a title-bar drag acts on such a click. Clicks anywhere
// else beep.
void takeModalInput(WindowRef modal, const RawInput& in, std::vector<RawInput>& deferred) {
  switch (in.kind) {
    case InputKind::MouseDown: {
      WindowRef hit = nullptr;
      WindowPartCode part = FindWindow(in.where, &hit);
      bool ours = hit != nullptr && (hit == modal || sheetParent(hit) == modal);
      if (!ours) {
        SysBeep(1);  // the rest of the desktop waits for the dialog
      } else if (part == inDrag) {
        DragWindow(hit, in.where, nullptr);
      }
      break;
    }
    case InputKind::KeyDown:
    case InputKind::AutoKey:
      handleWindowKey(keyTarget(modal), in);
      break;
    case InputKind::Quit:
      // A quit is kept back and reposted by RunAppModalLoopForWindow after its entry leaves the
      // stack.
      deferred.push_back(in);  // for the event loop, once the dialog is done
      break;
    default:
      break;
  }
}

}  // namespace

namespace {

// To the handlers of the window, newest first, until one handles it.
// Handlers may remove handlers or dispose of the window: walk a copy and
// skip what went away.
void dispatchToWindow(WindowRef owner, EventRecordOpaque& event) {
  // Handlers installed during this dispatch are not in the copy, so they first run on the next
  // event. installed() checks the live list, so removed handlers are skipped.
  std::vector<EventHandlerRecord*> list = state().handlers;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    EventHandlerRecord* h = *it;
    if (!installed(h) || h->window != owner || !wants(*h, event.eventClass, event.eventKind)) continue;
    // An earlier handler may have disposed of the window. Dispatch stops then rather than calling
    // more handlers with it.
    if (!isAlive(owner)) return;
    if (event.control != nullptr && widgetKind(event.control) == WidgetKind::None) return;
    // Any result other than eventNotHandledErr ends the dispatch, errors included.
    if (h->proc(nullptr, &event, h->userData) != eventNotHandledErr) return;
  }
}

}  // namespace

// A control without an owner window is given to no handler.
void dispatchControlHit(ControlRef control, ControlPartCode part) {
  WindowRef owner = GetControlOwner(control);
  if (owner == nullptr) return;
  EventRecordOpaque event;
  event.eventClass = kEventClassControl;
  event.eventKind = kEventControlHit;
  event.control = control;
  event.part = part;
  dispatchToWindow(owner, event);
}

// Frees every handler of the window. EventHandlerRefs held for them must not be used afterwards.
void removeWindowHandlers(WindowRef window) {
  auto& list = state().handlers;
  for (auto it = list.begin(); it != list.end();) {
    if ((*it)->window == window) {
      delete *it;
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

void dispatchBoundsChanged(WindowRef window, UInt32 attributes) {
  if (window == nullptr) return;
  EventRecordOpaque event;
  event.eventClass = kEventClassWindow;
  event.eventKind = kEventWindowBoundsChanged;
  event.window = window;
  event.attributes = attributes;
  dispatchToWindow(window, event);
}

// Returns the innermost entry whose window is alive and not marked to quit. A window therefore
// stops counting as modal as soon as QuitAppModalLoopForWindow marks it, before its loop has
// returned.
WindowRef modalWindow() {
  auto& loops = state().loops;
  for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
    if (!(*it)->quit && isAlive((*it)->window)) return (*it)->window;
  }
  return nullptr;
}

}  // namespace tb

// The target is the window pointer itself. InstallEventHandler casts it back, so every target must
// be a window.
EventTargetRef GetWindowEventTarget(WindowRef window) { return reinterpret_cast<EventTargetRef>(window); }

OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, UInt32 numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef) {
  // A handler with zero types and a null list is accepted; it simply wants nothing.
  if (target == nullptr || handler == nullptr || (numTypes > 0 && list == nullptr)) return paramErr;
  auto* h = new EventHandlerRecord;
  h->window = reinterpret_cast<WindowRef>(target);
  h->proc = handler;
  // The types are copied, so the caller's array need not outlive the call.
  h->types.assign(list, list + numTypes);
  h->userData = userData;
  // Appended at the end, so dispatchToWindow, which walks from the end, reaches the newest handler
  // first.
  tb::state().handlers.push_back(h);
  if (outRef != nullptr) *outRef = h;
  return noErr;
}

OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP handler, UInt32 numTypes,
                                   const EventTypeSpec* list, void* userData, EventHandlerRef* outRef) {
  return InstallEventHandler(GetWindowEventTarget(window), handler, numTypes, list, userData, outRef);
}

OSStatus RemoveEventHandler(EventHandlerRef handler) {
  auto& list = tb::state().handlers;
  auto it = std::find(list.begin(), list.end(), handler);
  if (it == list.end()) return eventHandlerNotFoundErr;
  list.erase(it);
  delete handler;
  return noErr;
}

UInt32 GetEventClass(EventRef event) { return event != nullptr ? event->eventClass : 0; }
UInt32 GetEventKind(EventRef event) { return event != nullptr ? event->eventKind : 0; }

// The direct object is the control when one is set, else the window. A control hit asked for
// kEventParamDirectObject with typeWindowRef therefore gets paramErr, not its window.
OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* actualType, UInt32 bufferSize, UInt32* actualSize, void* data) {
  if (event == nullptr) return paramErr;
  const void* value = nullptr;
  UInt32 size = 0;
  EventParamType type = 0;
  if (name == kEventParamDirectObject && event->control != nullptr) {
    value = &event->control;
    size = sizeof event->control;
    type = typeControlRef;
  } else if (name == kEventParamDirectObject && event->window != nullptr) {
    value = &event->window;
    size = sizeof event->window;
    type = typeWindowRef;
  } else if (name == kEventParamAttributes && event->eventClass == kEventClassWindow) {
    value = &event->attributes;
    size = sizeof event->attributes;
    type = typeUInt32;
  } else if (name == kEventParamControlPart && event->eventClass == kEventClassControl) {
    value = &event->part;
    size = sizeof event->part;
    type = typeControlPartCode;
  } else {
    return eventParameterNotFoundErr;
  }
  if (desiredType != type) return paramErr;  // no coercions
  if (actualType != nullptr) *actualType = type;
  if (actualSize != nullptr) *actualSize = size;
  // A null `data` only reports the type and size. The buffer size is checked only when copying.
  if (data != nullptr) {
    if (bufferSize < size) return paramErr;
    std::memcpy(data, value, size);
  }
  return noErr;
}

// The entry is pushed by address and erased before return, so nested loops come off the stack
// innermost first.
OSStatus RunAppModalLoopForWindow(WindowRef window) {
  if (!tb::isAlive(window)) return paramErr;
  tb::ModalLoop loop{window};
  tb::state().loops.push_back(&loop);
  std::vector<tb::RawInput> deferred;
  // A hidden window could never be answered: that ends the loop too.
  while (!loop.quit && tb::isAlive(window) && IsWindowVisible(window)) {
    tb::syncWidgetControls();
    tb::RawInput in;
    Point title;
    if (tb::takeInput(in)) {
      // The menus are shut while the dialog is up: their keys do nothing.
      if (tb::menuBarKeyPress(in, title)) continue;
      tb::takeModalInput(window, in, deferred);
    } else {
      // No input came; wait (50) for some before looking again.
      tb::waitForInput(50);
    }
  }
  auto& loops = tb::state().loops;
  loops.erase(std::find(loops.begin(), loops.end(), &loop));
  for (const tb::RawInput& in : deferred) tb::postInput(in);
  return noErr;
}

// Marks the innermost unmarked entry for the window. That can be a BeginAppModalStateForWindow
// entry, which then stops counting in modalWindow but stays listed until
// EndAppModalStateForWindow.
OSStatus QuitAppModalLoopForWindow(WindowRef window) {
  auto& loops = tb::state().loops;
  for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
    if ((*it)->window == window && !(*it)->quit) {
      (*it)->quit = true;
      return noErr;
    }
  }
  return paramErr;
}

OSStatus BeginAppModalStateForWindow(WindowRef window) {
  if (!tb::isAlive(window)) return paramErr;
  // `quit` is false and `state` is true, so only EndAppModalStateForWindow can remove this entry.
  tb::state().loops.push_back(new tb::ModalLoop{window, false, true});
  return noErr;
}

OSStatus EndAppModalStateForWindow(WindowRef window) {
  auto& loops = tb::state().loops;
  for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
    // Only state entries match, so a running loop for the same window is never deleted here.
    if ((*it)->window == window && (*it)->state) {
      delete *it;
      // std::next(it).base() turns the reverse iterator into a forward one at the same element.
      loops.erase(std::next(it).base());
      return noErr;
    }
  }
  return paramErr;
}
