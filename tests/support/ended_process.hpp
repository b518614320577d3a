#pragma once
// The id of a process that has ended and been reaped, for tests of what a
// dead process left behind: until the system gives the id out again, no
// process runs under it.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace virelda::testing {

inline pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace virelda::testing
