/*
 * Runs queued functions on a fixed set of threads, started in queue order though several may
 * overlap. Callers push under a mutex and wake one worker, which takes one function and runs it
 * without the lock. Finishing requests a stop, lets the workers empty the queue and joins them.
 */
#include "commands/task_pool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace virelda::commands {

namespace {

class TaskPool {
 public:
  explicit TaskPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this](std::stop_token stop) { work(stop); });
  }
  ~TaskPool() { finish(); }

  // The workers take what is queued before they see the stop.
  void finish() {
    for (auto& worker : workers_) worker.request_stop();
    ready_.notify_all();
    for (auto& worker : workers_) {
      // Allows a second call, as when the destructor follows finish_tasks.
      if (worker.joinable()) worker.join();
    }
  }

  void push(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

 private:
  void work(std::stop_token stop) {
    while (true) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, stop, [this] { return !queue_.empty(); });
        if (queue_.empty()) return;  // stop requested
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      // An exception that leaves the task would end the program.
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::jthread> workers_;  // last: joined before the queue goes
};

std::atomic<bool> pool_made{false};

TaskPool& pool() {
  // hardware_concurrency may return 0 when the number is unknown; four threads is the minimum.
  static TaskPool tasks(std::max(4u, std::thread::hardware_concurrency()));
  pool_made = true;
  return tasks;
}

}  // namespace

void run_as_task(std::function<void()> task) { pool().push(std::move(task)); }

void finish_tasks() {
  // Without this test, finishing would create the pool just to stop it.
  if (pool_made) pool().finish();
}

}  // namespace virelda::commands
