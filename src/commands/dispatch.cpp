#include "commands/dispatch.hpp"

#include <chrono>
#include <memory>

#include "base/free_heap.hpp"
#include "base/texts.hpp"
#include "base/worker_pool.hpp"
#include "commands/command_table.hpp"

namespace virelda::commands {

namespace {

// A command that ran this long on a large tree has usually freed much more
// than its answer (the export's text, the copies it worked on); a short one
// never pays for the walk over the heaps.
constexpr std::chrono::milliseconds kLargeCommand{250};

void run_command(const app::Command& command, app::AppState& state, app::Invocation& invocation) {
  const auto start = std::chrono::steady_clock::now();
  invocation.reply(app::run_guarded(command, state, invocation.payload));
  if (std::chrono::steady_clock::now() - start < kLargeCommand) return;
  // Off the main thread, which a short command after it must not wait for.
  if (command.runs == app::RunsOn::Main) {
    (void)base::submit_task(base::give_back_free_heap);
  } else {
    base::give_back_free_heap();
  }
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
