#pragma once
// Runs one call of the page: a short command ("main") on the calling thread
// before returning, a long one ("task") on a worker thread. Either way its
// reply answers exactly once, also for a name that is no command.

#include <string>
#include <string_view>

#include "app/command.hpp"

namespace virelda::commands {

// False when `invocation.name` is no command: the reply has then already
// answered "Command {name} not found" and nothing else happened.
bool dispatch_command(app::AppState& state, app::Invocation invocation);

// The text answered for a name that is no command.
[[nodiscard]] std::string command_not_found(std::string_view name);

}  // namespace virelda::commands
