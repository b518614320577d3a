// The worker pool at the end of the process: what is queued still runs, and
// the host's last step returns only once every task has ended.

#include "commands/task_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace virelda::commands {
namespace {

TEST(TaskPool, FinishingRunsWhatIsQueuedAndWaitsForEveryTask) {
  // More tasks than workers, so that some are still queued when the host
  // finishes the pool.
  const unsigned tasks = (4 * std::max(4U, std::thread::hardware_concurrency())) + 1;
  std::atomic<unsigned> started{0};
  std::atomic<unsigned> ended{0};
  for (unsigned i = 0; i < tasks; ++i) {
    run_as_task([&] {
      ++started;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++ended;
    });
  }
  finish_tasks();
  EXPECT_EQ(started.load(), tasks);
  EXPECT_EQ(ended.load(), tasks);
  finish_tasks();  // once more, as the pool's own end does
}

TEST(TaskPool, FinishingAPoolNeverUsedReturnsAtOnce) { finish_tasks(); }

}  // namespace
}  // namespace virelda::commands
