// Background work: a count kept by the main thread, the event loop's wake
// through the front end, and the hold, a flag under a mutex with a
// condition for the workers that wait on it.
#include "BackgroundWork.h"

#include <condition_variable>
#include <mutex>

#include "Frontend.h"

namespace {

struct WorkState {
  int running = 0;  // main thread only
  std::mutex mutex;
  std::condition_variable released;
  bool held = false;  // under mutex
  std::atomic<bool> news{false};
  std::function<void()> menuNews;  // main thread only
};

WorkState& work() {
  static WorkState state;
  return state;
}

}  // namespace

void BeginBackgroundWork() { ++work().running; }

void EndBackgroundWork() {
  if (work().running > 0) --work().running;
}

int BackgroundWorkCount() { return work().running; }

void WakeUpEventLoop() {
  work().news.store(true);
  tb::frontend().wake();
}

bool TakeBackgroundNews() { return work().news.exchange(false); }

// News of work that has ended and been taken, or of none (a worker used
// without the event loop), keeps nobody awake.
bool BackgroundNewsPending() { return work().running > 0 && work().news.load(); }

void CheckInBackgroundWork(const std::atomic<bool>& stop) {
  WorkState& s = work();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.released.wait(lock, [&] { return !s.held || stop.load(); });
}

void WakeHeldBackgroundWork() {
  WorkState& s = work();
  // Taking the mutex orders the stop flag's store before a waiter's look.
  { std::lock_guard<std::mutex> lock(s.mutex); }
  s.released.notify_all();
}

void HoldBackgroundWork(bool hold) {
  WorkState& s = work();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.held = hold;
  }
  s.released.notify_all();
}

bool BackgroundWorkHeld() {
  WorkState& s = work();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.held;
}

bool BackgroundWorkAwaited() { return BackgroundWorkCount() > 0 && !BackgroundWorkHeld(); }

void SetMenuNewsHandler(std::function<void()> handler) { work().menuNews = std::move(handler); }

void HandleNewsInMenu() {
  if (work().menuNews && BackgroundNewsPending()) work().menuNews();
}
