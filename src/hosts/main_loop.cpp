/*
 * Passes jobs from any thread to the one inside run, through a queue and a stop flag under one
 * mutex. Stopping is final, as nothing clears the flag.
 */
#include "hosts/main_loop.hpp"

#include <utility>

namespace virelda::hosts {

bool MainLoop::post(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    if (stopped_) return false;
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

void MainLoop::run() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopped_ || !jobs_.empty(); });
      if (stopped_) {
        jobs_.clear();
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so a job may itself call post or stop.
    job();
  }
}

void MainLoop::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  ready_.notify_all();
}

}  // namespace virelda::hosts
