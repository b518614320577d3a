#pragma once
// One call of a command as a host makes it: hand the invocation to the
// dispatcher and get exactly one answer back, also for a name that is no
// command. The dispatcher drops such an invocation (its reply then answers an
// internal error on its own); this is where that answer is replaced by
// "Command {name} not found".

#include <functional>
#include <string>

#include "app/dispatcher.hpp"

namespace virelda::hosts {

struct Answer {
  bool found = true;   // false: the name is no command
  app::Result result;  // for an unknown name, the "Command … not found" text
};

using AnswerSink = std::function<void(Answer)>;

// Runs a short command on the calling thread before returning, or starts a
// task and returns at once; `done` is called exactly once, on the calling
// thread or on a worker thread.
void invoke_command(app::AppState& state, std::string name, app::Payload payload, AnswerSink done);

// Compact JSON that never throws: invalid UTF-8 in a text (a file name from
// another system, say) becomes U+FFFD instead of failing the whole answer.
[[nodiscard]] std::string dump_json(const app::json& value);

}  // namespace virelda::hosts
