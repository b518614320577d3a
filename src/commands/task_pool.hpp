#pragma once
// The worker threads that run the long commands. Created on first use and kept
// until the host finishes them on its way out.

#include <functional>

namespace virelda::commands {

// Queues `task` for a worker thread and returns at once.
void run_as_task(std::function<void()> task);

// Runs what is still queued and waits until every task has ended. A host calls
// it before it leaves `main`: a task still running while the program's statics
// are destroyed would use libraries already torn down (a save could stop
// halfway). Nothing may be queued afterwards.
void finish_tasks();

}  // namespace virelda::commands
