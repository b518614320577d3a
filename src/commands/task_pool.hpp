#pragma once
// The worker threads that run the long commands. Created on first use and kept
// for the rest of the process.

#include <functional>

namespace virelda::commands {

// Queues `task` for a worker thread and returns at once.
void run_as_task(std::function<void()> task);

}  // namespace virelda::commands
