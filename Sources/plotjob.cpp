// Plot windows' long work on worker threads, and the main thread's side of
// it: starting, taking the news, stopping.
#include "plotjob.h"

#include <chrono>
#include <map>
#include <string>

#include "events.h"
#include "sweep.h"
#include "text.h"
#include "windows.h"

namespace {

using Clock = std::chrono::steady_clock;

// Presents of the picture so far while work runs: often enough to watch,
// rarely enough that reading the framebuffer back costs little.
constexpr auto kPresentEvery = std::chrono::milliseconds(100);
// A redraw that ends within this time ends before the event loop goes on,
// as a synchronous one did.
constexpr auto kShortWork = std::chrono::milliseconds(100);
// How long the main thread waits for news at a time during that time,
// between its looks at the keyboard.
constexpr int kLookEveryMs = 20;

// The pace of a computation on a worker: it stops when the job is asked
// to, waits while a script holds the work, and hands what waits to be drawn
// to the main thread about every tenth of a second.
class JobPace : public core::Pace {
 public:
  JobPace(int32_t stepsPerCall, PlotJob& job, std::function<void()> drawPending, std::function<double()> fractionDone)
      : core::Pace(stepsPerCall),
        job_(job),
        drawPending_(std::move(drawPending)),
        fractionDone_(std::move(fractionDone)),
        lastPresent_(Clock::now()) {
    clearUpperVectorState();
  }

 protected:
  bool checkIn() override {
    if (job_.checkIn()) return true;
    if (fractionDone_) job_.setProgress(fractionDone_());
    // Work that draws nothing (an export's) presents nothing.
    if (drawPending_ && Clock::now() - lastPresent_ >= kPresentEvery) {
      drawPending_();
      job_.record([] { display(); });
      lastPresent_ = Clock::now();
    }
    return false;
  }

 private:
  PlotJob& job_;
  std::function<void()> drawPending_;
  std::function<double()> fractionDone_;
  Clock::time_point lastPresent_;
};

// The canvas of a job's work: everything it would do to the window is
// recorded for the main thread.
class JobCanvas : public PlotCanvas {
 public:
  explicit JobCanvas(PlotJob& job) : job_(job) {}
  std::unique_ptr<core::Pace> pace(int32_t stepsPerCall, std::function<void()> drawPending,
                                   std::function<double()> fractionDone) override {
    return std::make_unique<JobPace>(stepsPerCall, job_, std::move(drawPending), std::move(fractionDone));
  }
  bool stopRequested() override { return job_.checkIn(); }
  bool shown() const override { return true; }
  void present() override {
    job_.record([] { display(); });
  }
  void reportStop(const std::string& message) override {
    job_.record([message] {
      printToText("%s", message.c_str());
      ShowStatusMessage(message.c_str());
    });
  }
  void progress(double fraction) override { job_.setProgress(fraction); }

 private:
  PlotJob& job_;
};

}  // namespace

PlotJob::PlotJob(Work work) : work_(std::move(work)) {}

PlotJob::~PlotJob() {
  if (started_ && !ended_) stop(false);
}

void PlotJob::start() {
  started_ = true;
  worker_ = std::thread([this] { run(); });
}

void PlotJob::run() {
  RecordDrawing recording(*this);
  JobCanvas canvas(*this);
  // A script's hold keeps the work from its first step.
  CheckInBackgroundWork(stop_);
  work_(canvas);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  news_.notify_all();
  WakeUpEventLoop();
}

bool PlotJob::checkIn() {
  CheckInBackgroundWork(stop_);
  return stop_.load();
}

void PlotJob::requestStop() {
  stop_.store(true);
  WakeHeldBackgroundWork();
}

void PlotJob::record(std::function<void()> draw) {
  bool first;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    recorded_.push_back(std::move(draw));
    first = recorded_.size() == 1;
  }
  news_.notify_all();
  // The main thread takes all that waits at once: one wake for it.
  if (first) WakeUpEventLoop();
}

bool PlotJob::takeNews(int waitMs) {
  if (ended_) return true;
  std::vector<std::function<void()>> taken;
  bool finished;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (recorded_.empty() && !finished_ && waitMs > 0) {
      news_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !recorded_.empty() || finished_; });
    }
    taken.swap(recorded_);
    finished = finished_;
  }
  for (std::function<void()>& draw : taken) draw();
  if (finished) {
    worker_.join();
    ended_ = true;
  }
  return finished;
}

void PlotJob::stop(bool keep) {
  if (ended_) return;
  requestStop();
  if (worker_.joinable()) worker_.join();
  std::vector<std::function<void()>> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(recorded_);
  }
  if (keep) {
    for (std::function<void()>& draw : taken) draw();
  }
  ended_ = true;
}

// ---- the plot windows' jobs ----

namespace {

struct PlotJobs {
  std::unique_ptr<PlotJob> redraw;
  std::unique_ptr<PlotJob> exporting;
  std::function<void()> exportEnded;
};

std::map<PlotData*, PlotJobs>& plotJobs() {
  static std::map<PlotData*, PlotJobs> jobs;
  return jobs;
}

// The status line's indicator: the work done of all running jobs.
void showProgress() {
  double sum = 0;
  int count = 0;
  for (auto& [plot, jobs] : plotJobs()) {
    for (const std::unique_ptr<PlotJob>* job : {&jobs.redraw, &jobs.exporting}) {
      if (*job == nullptr) continue;
      sum += (*job)->progress();
      ++count;
    }
  }
  SetStatusProgress(count == 0 ? -1 : sum / count);
}

void forgetIfIdle(PlotData* plot) {
  auto it = plotJobs().find(plot);
  if (it != plotJobs().end() && it->second.redraw == nullptr && it->second.exporting == nullptr) plotJobs().erase(it);
}

// A redraw that has ended: the last of it shown.
void endRedraw(PlotData& plot) {
  PlotJobs& jobs = plotJobs()[&plot];
  jobs.redraw.reset();
  EndBackgroundWork();
  plot.setDrawable();
  display();
  forgetIfIdle(&plot);
}

void endExport(PlotData& plot) {
  PlotJobs& jobs = plotJobs()[&plot];
  std::function<void()> ended = std::move(jobs.exportEnded);
  jobs.exporting.reset();
  EndBackgroundWork();
  forgetIfIdle(&plot);
  if (ended) ended();
}

// Starts a job and gives it a tenth of a second: true when it ended in it.
bool startJob(PlotData& plot, PlotJob& job, bool drawing) {
  // A Command-period that stopped the command asking for this work stops
  // it at its first look, as it stopped a synchronous redraw.
  beginUserCancel();
  if (userCancel()) job.requestStop();
  BeginBackgroundWork();
  job.start();
  const Clock::time_point until = Clock::now() + kShortWork;
  for (;;) {
    if (drawing) plot.setDrawable();
    if (job.takeNews(kLookEveryMs)) return true;
    if (userCancel()) job.requestStop();
    if (Clock::now() >= until) return false;
  }
}

}  // namespace

void startRedrawJob(PlotData& plot, const core::PlotDescription& d, const core::PixelGrid& grid,
                    const Rect& updateRect) {
  stopPlotWork(plot);
  PlotJobs& jobs = plotJobs()[&plot];
  jobs.redraw = std::make_unique<PlotJob>(
      [d, grid, updateRect](PlotCanvas& canvas) { drawPlot(d, grid, updateRect, canvas); });
  if (startJob(plot, *jobs.redraw, true)) endRedraw(plot);
  showProgress();
}

void startExportJob(PlotData& plot, PlotJob::Work work, std::function<void()> ended) {
  {
    PlotJobs& jobs = plotJobs()[&plot];
    if (jobs.exporting != nullptr) {
      jobs.exporting->stop(true);
      endExport(plot);
    }
  }
  PlotJobs& jobs = plotJobs()[&plot];
  jobs.exporting = std::make_unique<PlotJob>(std::move(work));
  jobs.exportEnded = std::move(ended);
  if (startJob(plot, *jobs.exporting, false)) endExport(plot);
  showProgress();
}

void takeJobNews(bool andExports) {
  if (plotJobs().empty()) return;
  std::vector<PlotData*> plots;
  for (auto& entry : plotJobs()) plots.push_back(entry.first);
  for (PlotData* plot : plots) {
    auto it = plotJobs().find(plot);
    if (it == plotJobs().end()) continue;
    if (it->second.redraw != nullptr) {
      plot->setDrawable();
      if (it->second.redraw->takeNews(0)) endRedraw(*plot);
    }
    it = plotJobs().find(plot);
    if (andExports && it != plotJobs().end() && it->second.exporting != nullptr &&
        it->second.exporting->takeNews(0)) {
      endExport(*plot);
    }
  }
  showProgress();
}

void stopPlotWork(PlotData& plot, bool andExport) {
  auto it = plotJobs().find(&plot);
  if (it == plotJobs().end()) return;
  if (it->second.redraw != nullptr) {
    it->second.redraw->stop(false);
    it->second.redraw.reset();
    EndBackgroundWork();
  }
  if (andExport && it->second.exporting != nullptr) {
    it->second.exporting->stop(true);
    endExport(plot);
  }
  forgetIfIdle(&plot);
  showProgress();
}

bool stopAllWork() {
  if (plotJobs().empty()) return false;
  std::vector<PlotData*> plots;
  for (auto& entry : plotJobs()) plots.push_back(entry.first);
  for (PlotData* plot : plots) {
    auto it = plotJobs().find(plot);
    if (it == plotJobs().end()) continue;
    if (it->second.redraw != nullptr) {
      plot->setDrawable();
      it->second.redraw->stop(true);
      endRedraw(*plot);
    }
    it = plotJobs().find(plot);
    if (it != plotJobs().end() && it->second.exporting != nullptr) {
      it->second.exporting->stop(true);
      endExport(*plot);
    }
  }
  showProgress();
  return true;
}
