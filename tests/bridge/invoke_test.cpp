#include "bridge/invoke.hpp"

#include <gtest/gtest.h>

#include <future>
#include <new>

#include "bridge/json_output.hpp"

namespace virelda::bridge {
namespace {

// Invokes as a host does and waits for the one answer, also of a task.
Answer invoke(app::AppState& state, const std::string& name, AnswerForm form) {
  auto promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answer = promise->get_future();
  invoke_command(state, name, app::Payload{app::json::object()}, std::move(form),
                 [promise](Answer given) { promise->set_value(std::move(given)); });
  return answer.get();
}

// Putting an answer into the host's form can fail like the command itself: a
// large answer may not fit in memory once more as text. The call then
// answers the error in the host's form, on the calling thread or a worker,
// and the open tree keeps its unsaved edits.
TEST(InvokeCommand, AnAnswerThatCannotBeFormedIsAnsweredAsAnError) {
  app::AppState state;
  ASSERT_TRUE(invoke(state, "new_gedcom", dump_result).ok);
  const AnswerForm out_of_memory = [](const app::Result& result) -> std::string {
    if (result) throw std::bad_alloc();
    return "error: " + result.error();
  };
  for (const char* command : {"get_status", "validate"}) {  // a short command and a task
    SCOPED_TRACE(command);
    const Answer answer = invoke(state, command, out_of_memory);
    EXPECT_TRUE(answer.found);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, std::string("error: ") + command + ": not enough memory; the request was refused");
  }
  const Answer status = invoke(state, "get_status", dump_result);
  ASSERT_TRUE(status.ok) << status.text;
  EXPECT_NE(status.text.find(R"("dirty":true)"), std::string::npos) << status.text;
}

TEST(InvokeCommand, AnswersInTheHostsForm) {
  app::AppState state;
  struct Case {
    const char* command;
    bool found;
    bool ok;
    const char* text;
  };
  const Case cases[] = {
      {"get_status", true, false, R"("no file open")"},
      {"no_such_command", false, false, R"("Command no_such_command not found")"},
      {"new_gedcom", true, true, R"("path":null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Answer answer = invoke(state, c.command, dump_result);
    EXPECT_EQ(answer.found, c.found);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_NE(answer.text.find(c.text), std::string::npos) << answer.text;
  }
}

}  // namespace
}  // namespace virelda::bridge
