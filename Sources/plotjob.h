// Long work of a plot window beside the event loop: a redraw, or the
// numbers of Export Data As…, computed on a worker thread while the program
// goes on answering. The worker computes into memory and records its
// drawing (DrawingRecorder); the main thread, woken through the layer, does
// that drawing in the plot's context as it comes, presents, and shows the
// progress in the status line. Only the main thread makes, stops and ends a
// job.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../maps.h"
#include "plotdrawing.h"

class PlotJob : public DrawingRecorder {
 public:
  // `work` runs on the worker with the job's canvas: its pace and stop
  // look at the job, its drawing and stop reports are recorded.
  using Work = std::function<void(PlotCanvas& canvas)>;
  explicit PlotJob(Work work);
  ~PlotJob() override;  // stops, joins and drops what was not taken
  PlotJob(const PlotJob&) = delete;
  PlotJob& operator=(const PlotJob&) = delete;

  void start();
  // Asks the work to stop at its next check-in; it then ends by itself, its
  // stop report recorded like the rest.
  void requestStop();
  // Does the drawing recorded so far (the caller has made the plot's
  // context current), waiting up to waitMs for some when there is none;
  // true once the work has ended and everything it recorded is done.
  bool takeNews(int waitMs);
  // Stops the work and waits for the worker; `keep` does what it recorded
  // (its stop report too), else that is dropped.
  void stop(bool keep);
  bool ended() const { return ended_; }
  // How much of the work is done, 0 to 1.
  double progress() const { return progress_.load(std::memory_order_relaxed); }

  void record(std::function<void()> draw) override;
  // The worker's side: its check-ins.
  bool checkIn();
  void setProgress(double fraction) { progress_.store(fraction, std::memory_order_relaxed); }

 private:
  void run();

  Work work_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<double> progress_{0};
  std::mutex mutex_;
  std::condition_variable news_;
  std::vector<std::function<void()>> recorded_;  // under mutex_
  bool finished_ = false;                        // under mutex_: the worker is done
  bool ended_ = false;                           // main thread: all news taken
  bool started_ = false;
};

// The plot windows' jobs as the event loop sees them.

// Draws the description on the plot's grid beside the event loop: the work
// runs as the plot's redraw job, and one that ends within about a tenth of
// a second ends here, as a synchronous redraw would. A redraw the plot had
// is stopped first.
void startRedrawJob(PlotData& plot, const core::PlotDescription& d, const core::PixelGrid& grid,
                    const Rect& updateRect);
// Runs `work` as the plot's export job (at most one at a time); `ended` is
// told on the main thread whether the work ran to its end.
void startExportJob(PlotData& plot, PlotJob::Work work, std::function<void()> ended);
// Takes the news of every running job: draws, presents about every tenth of
// a second and at the end, updates the status line's progress. Without
// `andExports` (while a menu is down) exports are left to the event loop,
// whose end may open an alert.
void takeJobNews(bool andExports = true);
// Stops a plot's redraw, dropping what it had not drawn; `andExport` stops
// its export too (the plot is going).
void stopPlotWork(PlotData& plot, bool andExport = false);
// Command-period: every job stops as a synchronous one would, its stop
// told in the log. True when any was running.
bool stopAllWork();
