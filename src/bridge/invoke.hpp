#pragma once
// One call of a command as a host makes it: hand the invocation to the
// dispatcher and get exactly one answer back, already in the host's own form
// (a JSON line, a response body, a script), with whether the name was a
// command at all (the loopback bridge answers 404 for one that is not).
//
// Putting the result into that form belongs to the call and is guarded like
// the command itself: it can fail too (a large answer may not fit in memory
// once more as text), and then the answer is the command's error text in the
// same form, while the open tree and its unsaved edits stay as they are.

#include <functional>
#include <string>

#include "app/command.hpp"

namespace virelda::bridge {

struct Answer {
  bool found = true;  // false: the name is no command
  bool ok = true;     // false: `text` holds an error (for an unknown name, "Command … not found")
  std::string text;   // the host's form of the result
};

// The host's form of a result; it may throw.
using AnswerForm = std::function<std::string(const app::Result&)>;
using AnswerSink = std::function<void(Answer)>;

// Runs a short command on the calling thread before returning, or starts a
// task and returns at once; `done` is called exactly once, on the calling
// thread or on a worker thread, and so is `form` for the result (once more
// for the error text when the result could not be formed).
void invoke_command(app::AppState& state, std::string name, app::Payload payload, AnswerForm form, AnswerSink done);

// Waits until the commands started as tasks have ended; a host's last step
// before it leaves `main`, once no more calls can come in.
void finish_commands();

}  // namespace virelda::bridge
