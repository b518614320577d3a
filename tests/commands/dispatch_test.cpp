/*
 * Sends commands by name through the dispatcher and checks the table they are found in. A helper
 * waits for each reply and turns it into text, so that quick commands and tasks on a worker are
 * checked alike. The last test reads the interface's own source and looks up each command name it
 * finds there.
 */
#include "commands/dispatch.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>

#include "commands/command_table.hpp"

namespace virelda::commands {
namespace {

using app::AppState;
using app::json;

// The answer starts with "ok:" before the JSON or "err:" before the message.
struct Call {
  bool found;
  std::string answer;
};

// Dispatches as a host does and waits for the one answer, also of a task.
Call call(AppState& state, const std::string& name, const std::string& args_json = "{}") {
  // The reply shares ownership of the promise, so a worker still inside set_value keeps it alive
  // after this function has returned. A second answer would make set_value throw.
  auto answer = std::make_shared<std::promise<std::string>>();
  std::future<std::string> future = answer->get_future();
  app::Reply reply([answer](const app::Result& result) {
    answer->set_value(result ? "ok:" + result->dump() : "err:" + result.error());
  });
  const bool found =
      dispatch_command(state, app::Invocation{name, app::Payload{json::parse(args_json), false}, std::move(reply)});
  return {found, future.get()};
}

TEST(Dispatcher, NamesMatchExactlyAndAnUnknownNameIsAnsweredAtOnce) {
  AppState state;
  const Call status = call(state, "get_status");
  EXPECT_TRUE(status.found);
  EXPECT_EQ(status.answer, "err:no file open");
  // Letter case, a trailing space and camel case each make a different name; nothing is trimmed or
  // folded.
  for (const char* name : {"Get_status", "get_status ", "getStatus", ""}) {
    const Call unknown = call(state, name);
    EXPECT_FALSE(unknown.found) << name;
    EXPECT_EQ(unknown.answer, "err:Command " + std::string(name) + " not found");
  }
}

TEST(Dispatcher, RunsATaskOnAWorkerAndAnswersOnce) {
  AppState state;
  ASSERT_EQ(call(state, "new_gedcom").answer.substr(0, 3), "ok:");
  const Call checks = call(state, "validate");
  EXPECT_TRUE(checks.found);
  EXPECT_EQ(checks.answer.substr(0, 3), "ok:") << checks.answer;
}

TEST(CommandTable, HoldsEachNameOnceFromEverySubsystem) {
  std::set<std::string_view> names;
  for (const app::Command& c : command_table()) EXPECT_TRUE(names.insert(c.name).second) << c.name;
  for (const char* name : {"open_gedcom", "list_persons", "validate", "place_suggest", "map_points"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
}

// The page reaches the core only through the wrappers of ui/src/lib/api.ts; a
// wrapper that names no command would fail only when a user clicks it.
TEST(CommandTable, HasEveryCommandTheInterfaceCalls) {
  std::ifstream file(VIRELDA_UI_API);
  ASSERT_TRUE(file) << VIRELDA_UI_API;
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();
  // Captures the single-quoted name after invoke, with or without a type argument:
  // invoke<Status>('get_status') gives get_status. A type argument that contains parentheses does
  // not match.
  const std::regex invoke_call(R"(invoke\s*(?:<[^()]*>)?\s*\(\s*'([a-z0-9_]+)')");
  std::set<std::string> called;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), invoke_call); it != std::sregex_iterator(); ++it) {
    called.insert((*it)[1].str());
  }
  // Without this floor, a pattern that no longer matched would leave the set empty and the loop
  // below would pass without checking a name.
  EXPECT_GT(called.size(), 20u) << "the wrappers were not found in api.ts";
  for (const std::string& name : called) EXPECT_NE(find_command(name), nullptr) << name;
}

}  // namespace
}  // namespace virelda::commands
