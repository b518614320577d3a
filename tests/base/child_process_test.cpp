// Running a helper program to its end: what it is given and what it answers,
// with input and output larger than a pipe holds, a child that stops reading,
// a time limit, and a program that is not there.

#include "base/child_process.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <string>

namespace virelda::base {
namespace {

using namespace std::chrono_literals;

ChildOutcome run(std::vector<std::string> argv, std::string input = {},
                 std::vector<std::pair<std::string, std::string>> environment = {},
                 std::chrono::milliseconds limit = 20s) {
  auto outcome = run_child(
      {.argv = std::move(argv), .environment = std::move(environment), .input = std::move(input), .time_limit = limit});
  EXPECT_TRUE(outcome.has_value()) << outcome.error();
  return outcome.value_or(ChildOutcome{});
}

TEST(ChildProcess, OutputErrorAndExitStatusAsTheChildGaveThem) {
  struct Case {
    const char* script;
    std::string input;
    std::string out;
    std::string err;
    int exit_code;
  };
  const std::string large(1 << 20, 'x');  // far more than a pipe holds, both ways at once
  const Case cases[] = {
      {"cat", "a\nb\n", "a\nb\n", "", 0},
      {"cat", large, large, "", 0},
      {"cat >&2; echo done", "fout", "done\n", "fout", 0},
      {"exit 3", "", "", "", 3},
      {"kill -TERM $$", "", "", "", -1},
      // Stops reading at once: no more input, and no SIGPIPE for this process.
      {"exec 0<&-; echo closed", large, "closed\n", "", 0},
      {"printf '%s' \"$VIRELDA_TEST_VALUE\"", "", "een waarde", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ChildOutcome outcome = run({"sh", "-c", c.script}, c.input, {{"VIRELDA_TEST_VALUE", "een waarde"}});
    EXPECT_EQ(outcome.out.size(), c.out.size());
    EXPECT_TRUE(outcome.out == c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_FALSE(outcome.timed_out);
  }
}

TEST(ChildProcess, AChangedVariableReplacesTheInheritedOne) {
  ::setenv("VIRELDA_TEST_SHARED", "oud", 1);
  const ChildOutcome outcome =
      run({"sh", "-c", "env | grep '^VIRELDA_TEST_SHARED='"}, "", {{"VIRELDA_TEST_SHARED", "nieuw"}});
  ::unsetenv("VIRELDA_TEST_SHARED");
  EXPECT_EQ(outcome.out, "VIRELDA_TEST_SHARED=nieuw\n");
}

TEST(ChildProcess, AChildPastItsTimeLimitIsKilledAndReaped) {
  const auto start = std::chrono::steady_clock::now();
  const ChildOutcome outcome = run({"sh", "-c", "echo begun; exec sleep 30"}, "", {}, 300ms);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_TRUE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, -1);
  EXPECT_EQ(outcome.out, "begun\n");
}

TEST(ChildProcess, AProgramThatIsNotThereIsItsNameAndTheSystemsText) {
  const auto outcome =
      run_child({.argv = {"virelda-no-such-program"}, .environment = {}, .input = {}, .time_limit = 5s});
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), "virelda-no-such-program: No such file or directory");
  EXPECT_FALSE(run_child({.argv = {}, .environment = {}, .input = {}, .time_limit = 5s}).has_value());
}

}  // namespace
}  // namespace virelda::base
