#include "commands/dispatch.hpp"

#include <memory>

#include "base/texts.hpp"
#include "base/worker_pool.hpp"
#include "commands/command_table.hpp"

namespace virelda::commands {

namespace {

void run_command(const app::Command& command, app::AppState& state, app::Invocation& invocation) {
  invocation.reply(app::run_guarded(command, state, invocation.payload));
}

std::string no_worker(std::string_view name) {
  return base::tr_args("{command}: het systeem gaf geen thread om het uit te voeren; probeer het opnieuw",
                       {{"command", name}});
}

}  // namespace

std::string command_not_found(std::string_view name) {
  return base::tr_args("Command {name} not found", {{"name", name}});
}

bool dispatch_command(app::AppState& state, app::Invocation invocation) {
  const app::Command* command = find_command(invocation.name);
  if (command == nullptr) {
    invocation.reply(std::unexpected(command_not_found(invocation.name)));
    return false;
  }
  if (command->runs == app::RunsOn::Main) {
    run_command(*command, state, invocation);
  } else {
    const auto call = std::make_shared<app::Invocation>(std::move(invocation));
    // The pool's threads start with its first task; where the system refuses
    // every one, this call is refused and the next may find them.
    if (!base::submit_task([command, &state, call] { run_command(*command, state, *call); }))
      call->reply(std::unexpected(no_worker(command->name)));
  }
  return true;
}

}  // namespace virelda::commands
