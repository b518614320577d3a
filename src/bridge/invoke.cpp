#include "bridge/invoke.hpp"

#include <utility>

#include "commands/command_table.hpp"
#include "commands/dispatch.hpp"

namespace virelda::bridge {

void invoke_command(app::AppState& state, std::string name, app::Payload payload, AnswerSink done) {
  const bool found = commands::find_command(name) != nullptr;
  app::Reply reply([found, done = std::move(done)](const app::Result& result) { done(Answer{found, result}); });
  commands::dispatch_command(state, app::Invocation{std::move(name), std::move(payload), std::move(reply)});
}

}  // namespace virelda::bridge
