// The one worker pool: tasks queued and finished at the end of the process,
// and work shared out that ends even when it is shared out from the pool's
// own threads while every other one is taken.

#include "base/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/large_files.hpp"

namespace virelda::base {
namespace {

using namespace std::chrono_literals;

// Runs `check` and fails the whole program when it has not ended within the
// limit: a pool that waits for work nobody takes would otherwise hang the
// test until the harness gives up.
template <class Check>
void ends_in_time(Check&& check) {
  auto ended = std::async(std::launch::async, std::forward<Check>(check));
  if (ended.wait_for(60s) != std::future_status::ready) {
    std::fputs("the shared work did not end: the pool waits for itself\n", stderr);
    std::_Exit(1);
  }
  ended.get();
}

TEST(WorkerPool, FinishingRunsWhatIsQueuedAndWaitsForEveryTask) {
  std::atomic<unsigned> started{0};
  std::atomic<unsigned> ended{0};
  WorkerPool pool(4);
  // More tasks than workers, so that some are still queued when the host
  // finishes the pool.
  const unsigned tasks = (4 * 4) + 1;
  for (unsigned i = 0; i < tasks; ++i) {
    pool.submit([&] {
      ++started;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++ended;
    });
  }
  pool.finish();
  EXPECT_EQ(started.load(), tasks);
  EXPECT_EQ(ended.load(), tasks);
  pool.finish();  // once more, as the pool's own end does
}

TEST(WorkerPool, FinishingAPoolNeverUsedReturnsAtOnce) {
  WorkerPool pool(4);
  pool.finish();
  // Shared out after the end, the work runs on the calling thread.
  std::vector<std::thread::id> ran_on(3);
  pool.run_in_parallel(ran_on.size(), [&](std::size_t i) { ran_on[i] = std::this_thread::get_id(); });
  EXPECT_EQ(std::set(ran_on.begin(), ran_on.end()), std::set{std::this_thread::get_id()});
}

TEST(WorkerPool, TheCallerAndEveryIdleWorkerTakePiecesAtOnce) {
  // Each piece waits until all four are running: four threads at once, the
  // three workers and the caller.
  std::latch all_running(4);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  WorkerPool pool(3);
  ends_in_time([&] {
    pool.run_in_parallel(4, [&](std::size_t) {
      {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      all_running.arrive_and_wait();
    });
  });
  EXPECT_EQ(threads.size(), 4U);
}

TEST(WorkerPool, WorkSharedOutFromTheBusyPoolEnds) {
  // One worker is held for the whole test; the other runs a task that shares
  // out work, whose pieces share out work again. No worker is free for any of
  // it, so the task and its pieces must run it themselves.
  std::latch release(1);
  std::atomic<std::size_t> inner{0};
  std::promise<void> done;
  WorkerPool pool(2);  // last: its threads end before what they use goes
  pool.submit([&] { release.wait(); });
  ends_in_time([&] {
    pool.submit([&] {
      pool.run_in_parallel(4, [&](std::size_t) { pool.run_in_parallel(5, [&](std::size_t) { ++inner; }); });
      done.set_value();
    });
    done.get_future().wait();
  });
  EXPECT_EQ(inner.load(), 20U);
  release.count_down();
}

TEST(WorkerPool, EveryPieceRunsOnceAndTheFirstFailureIsThrownAfterAll) {
  std::vector<std::atomic<int>> runs(100);
  WorkerPool pool(3);
  EXPECT_THROW(
      {
        try {
          pool.run_in_parallel(runs.size(), [&](std::size_t i) {
            ++runs[i];
            if (i == 7 || i == 60) throw std::runtime_error("piece " + std::to_string(i));
          });
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "piece 7");
          throw;
        }
      },
      std::runtime_error);
  for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);
}

TEST(WorkerPool, TogetherRunsEachJobOnce) {
  int first = 0;
  int second = 0;
  int third = 0;
  run_together([&] { ++first; }, [&] { ++second; }, [&] { ++third; });
  EXPECT_EQ(first + second + third, 3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// A system that gives no thread (here a cap on the address space leaves no
// room for a thread's stack): the pool refuses the task instead of throwing
// where it was submitted, and starts its threads with the next task once they
// can be had.
TEST(WorkerPool, ATaskIsRefusedWhileTheSystemGivesNoThread) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the cap leaves";
#endif
  WorkerPool pool(2);
  bool refused = false;
  {
    const virelda::testing::MemoryCap cap(std::size_t{1} << 20);
    refused = !pool.submit([] {});
  }
  EXPECT_TRUE(refused);
  std::latch ran(1);
  ASSERT_TRUE(pool.submit([&ran] { ran.count_down(); }));
  ends_in_time([&ran] { ran.wait(); });
}

}  // namespace
}  // namespace virelda::base
