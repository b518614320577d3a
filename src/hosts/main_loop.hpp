#pragma once
// The main thread of a host that receives calls on other threads (the HTTP
// bridge has one thread per connection): short commands are posted here and
// run one at a time, in the order they were posted, as they do in the window.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace virelda::hosts {

class MainLoop {
 public:
  // Queues `job`; false once the loop has been stopped (the job is dropped).
  bool post(std::function<void()> job);
  // Runs the queued jobs on the calling thread until `stop`.
  void run();
  // Makes `run` return after the job it is running; later jobs are dropped.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopped_ = false;
};

}  // namespace virelda::hosts
