#pragma once
// One call of a command as a host makes it: hand the invocation to the
// dispatcher and get exactly one answer back, with whether the name was a
// command at all (the loopback bridge answers 404 for one that is not).

#include <functional>

#include "app/command.hpp"

namespace virelda::bridge {

struct Answer {
  bool found = true;   // false: the name is no command
  app::Result result;  // for an unknown name, the "Command … not found" text
};

using AnswerSink = std::function<void(Answer)>;

// Runs a short command on the calling thread before returning, or starts a
// task and returns at once; `done` is called exactly once, on the calling
// thread or on a worker thread.
void invoke_command(app::AppState& state, std::string name, app::Payload payload, AnswerSink done);

}  // namespace virelda::bridge
