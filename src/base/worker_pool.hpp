#pragma once
// The one pool of worker threads of the process, for all work that runs
// beside the calling thread: the commands that take long (`submit`) and work
// shared out over the processors (`run_in_parallel`, `run_together`, and
// `parallel_ranges` on top of them). Its threads start on first use and stay
// until the host finishes the pool on its way out.
//
// Work shared out may come from a pool task, or from a piece of other shared
// work, while every worker is taken. The thread that shares it out therefore
// never waits for a piece that no thread has begun: it runs every piece not
// yet begun itself and waits only for those already running elsewhere. So
// shared work always ends, at worst on the calling thread alone.
//
//   base::run_together([&] { bytes = write_gedcom(doc); }, [&] { page = write_site(plan); });

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace virelda::base {

// How many threads the process's pool has: one per processor, and at least
// four, because a command task may spend its time waiting (for a child
// process, a lock, the disk) rather than computing. The one place that says
// it.
[[nodiscard]] std::size_t worker_threads();

// The processors of the machine, at least 1.
[[nodiscard]] std::size_t processor_count();

class WorkerPool {
 public:
  // The threads start with the first task.
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `task` for a worker thread and returns at once; false, and the
  // task dropped, when the pool has finished or the system refused every one
  // of its threads.
  bool submit(std::function<void()> task);

  // work(0) ... work(count - 1), each once, on this thread and on the idle
  // workers at once; returns when every one has ended. An exception thrown by
  // one is thrown again here once all have ended (that of the lowest index).
  void run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work);

  // Runs what is still queued and waits until every task has ended. Nothing
  // may be submitted afterwards; shared work then runs on the calling thread.
  void finish();

 private:
  // Queues at the back, or at the front for pieces of work already begun;
  // false when finished, or when no worker thread could be started.
  bool push(std::function<void()> task, bool front);
  // Starts the workers, as many as the system gives; false when it gives none.
  // Called under `mutex_`.
  bool start_workers();
  void work(const std::stop_token& stop);

  std::size_t threads_;
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> queue_;
  bool finished_ = false;
  std::vector<std::jthread> workers_;  // last: joined before the queue goes
};

// The process's pool, with `worker_threads()` threads.
[[nodiscard]] WorkerPool& worker_pool();

// Queues a task on the process's pool; false as `WorkerPool::submit`.
[[nodiscard]] bool submit_task(std::function<void()> task);

// Finishes the process's pool (see `WorkerPool::finish`). A host calls it
// before it leaves `main`: a task still running while the program's statics
// are destroyed would use libraries already torn down (a save could stop
// halfway).
void finish_worker_pool();

// `WorkerPool::run_in_parallel` on the process's pool.
void run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work);

// Each job once, at the same time where the process's pool has room; returns
// when all have ended, exceptions as `run_in_parallel`.
template <class... Jobs>
void run_together(Jobs&&... jobs) {
  const std::array<std::function<void()>, sizeof...(Jobs)> list{std::function<void()>(std::ref(jobs))...};
  run_in_parallel(list.size(), [&list](std::size_t i) { list[i](); });
}

}  // namespace virelda::base
