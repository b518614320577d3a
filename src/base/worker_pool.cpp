#include "base/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

namespace virelda::base {

namespace {

// One call of run_in_parallel: its pieces are taken in turn by whichever
// thread comes first. Helpers queued on the pool hold it, so one that starts
// after the call has returned finds no piece left and touches nothing else.
class SharedWork {
 public:
  SharedWork(std::size_t count, const std::function<void(std::size_t)>& work)
      : count_(count), work_(&work), failures_(count) {}

  // Runs pieces not yet begun until none is left.
  void take_pieces() {
    for (std::size_t piece = next_.fetch_add(1, std::memory_order_relaxed); piece < count_;
         piece = next_.fetch_add(1, std::memory_order_relaxed)) {
      try {
        (*work_)(piece);
      } catch (...) {
        failures_[piece] = std::current_exception();
      }
      const std::lock_guard lock(mutex_);
      if (++done_ == count_) all_done_.notify_all();
    }
  }

  // Waits for the pieces still running elsewhere, then throws the first
  // failure. The failure is taken out of the shared work before it is thrown:
  // a helper may let go of the work last, and what the caller catches is then
  // the caller's alone, not freed on the helper's thread while it is read.
  void wait() {
    {
      std::unique_lock lock(mutex_);
      all_done_.wait(lock, [this] { return done_ == count_; });
    }
    for (std::exception_ptr& failure : failures_) {
      if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    }
  }

 private:
  const std::size_t count_;
  const std::function<void(std::size_t)>* const work_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::exception_ptr> failures_;  // each written by the thread that ran the piece
  std::mutex mutex_;
  std::condition_variable all_done_;
  std::size_t done_ = 0;
};

}  // namespace

std::size_t processor_count() { return std::max(1U, std::thread::hardware_concurrency()); }

std::size_t worker_threads() { return std::max<std::size_t>(4, processor_count()); }

WorkerPool::WorkerPool(std::size_t threads) : threads_(std::max<std::size_t>(threads, 1)) {}

WorkerPool::~WorkerPool() { finish(); }

bool WorkerPool::push(std::function<void()> task, bool front) {
  {
    const std::lock_guard lock(mutex_);
    if (finished_) return false;
    if (workers_.empty() && !start_workers()) return false;
    if (front) {
      queue_.push_front(std::move(task));
    } else {
      queue_.push_back(std::move(task));
    }
  }
  ready_.notify_one();
  return true;
}

bool WorkerPool::start_workers() {
  // A system short of threads or memory (a cap on the address space, a limit
  // on processes) may refuse some: the pool works with those it got, and
  // tries again at the next task when it got none.
  try {
    workers_.reserve(threads_);
    for (std::size_t i = 0; i < threads_; ++i)
      workers_.emplace_back([this](const std::stop_token& stop) { work(stop); });
  } catch (const std::exception&) {
    return !workers_.empty();
  }
  return true;
}

bool WorkerPool::submit(std::function<void()> task) { return push(std::move(task), false); }

void WorkerPool::run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  if (count == 1) {
    work(0);
    return;
  }
  const auto shared = std::make_shared<SharedWork>(count, work);
  // Pieces of work already begun go before the tasks still waiting; the
  // calling thread takes one piece itself, so one helper fewer is asked for.
  const std::size_t helpers = std::min(count - 1, threads_);
  for (std::size_t i = 0; i < helpers; ++i) {
    if (!push([shared] { shared->take_pieces(); }, true)) break;
  }
  shared->take_pieces();
  shared->wait();
}

void WorkerPool::finish() {
  std::vector<std::jthread> workers;
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    workers.swap(workers_);
  }
  // The workers take what is queued before they see the stop.
  for (std::jthread& worker : workers) worker.request_stop();
  ready_.notify_all();
  for (std::jthread& worker : workers) {
    if (worker.joinable()) worker.join();
  }
}

void WorkerPool::work(const std::stop_token& stop) {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, stop, [this] { return !queue_.empty(); });
      if (queue_.empty()) return;  // stop requested
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

WorkerPool& worker_pool() {
  static WorkerPool pool(worker_threads());
  return pool;
}

bool submit_task(std::function<void()> task) { return worker_pool().submit(std::move(task)); }

void finish_worker_pool() { worker_pool().finish(); }

void run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work) {
  worker_pool().run_in_parallel(count, work);
}

}  // namespace virelda::base
