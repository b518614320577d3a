#include "bridge/invoke.hpp"

#include <utility>

#include "base/worker_pool.hpp"
#include "commands/command_table.hpp"
#include "commands/dispatch.hpp"

namespace virelda::bridge {

namespace {

// The result in the host's form, or else the error in that form. The result
// is let go first, without allocating, so that its memory is free again.
Answer formed(const AnswerForm& form, std::string_view name, bool found, app::Result result) {
  try {
    const bool ok = result.has_value();
    return Answer{found, ok, form(result)};
  } catch (...) {
    if (result) result->release();
    result = std::unexpected(app::current_internal_error(name));
  }
  return Answer{found, false, form(result)};
}

}  // namespace

void invoke_command(app::AppState& state, std::string name, app::Payload payload, AnswerForm form, AnswerSink done) {
  const bool found = commands::find_command(name) != nullptr;
  app::Reply reply([found, name, form = std::move(form), done = std::move(done)](app::Result result) {
    done(formed(form, name, found, std::move(result)));
  });
  commands::dispatch_command(state, app::Invocation{std::move(name), std::move(payload), std::move(reply)});
}

void finish_commands() { base::finish_worker_pool(); }

}  // namespace virelda::bridge
