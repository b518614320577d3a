#pragma once
// One helper program run to its end: started from an argument vector (never
// through a shell), fed its whole input on standard input, its standard
// output and error gathered, and killed by its process id when it runs past
// its time limit. Nothing is left behind: the child is always reaped. The
// typesetting runs its helper so; tests and benchmarks run the PDF tools.
//
//   auto outcome = base::run_child({.argv = {"pdfinfo", path}, .environment = {}, .input = {},
//                                   .time_limit = std::chrono::minutes(1)});

#include <chrono>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace virelda::base {

struct ChildRun {
  // The program and its arguments; a program name without "/" is looked up
  // on PATH.
  std::vector<std::string> argv;
  // Variables set (or replaced) in the child's copy of this process's
  // environment.
  std::vector<std::pair<std::string, std::string>> environment;
  std::string input;
  std::chrono::milliseconds time_limit{0};
};

struct ChildOutcome {
  std::string out;
  std::string err;
  bool timed_out = false;  // killed at its time limit
  int exit_code = -1;      // the exit status; -1 when a signal ended it
};

// The outcome, or the system's message when the child cannot be started
// ("<program>: <message>").
[[nodiscard]] std::expected<ChildOutcome, std::string> run_child(const ChildRun& run);

}  // namespace virelda::base
