/*
 * Finds a command by name and runs it on the calling thread or as a task, according to its row.
 * The handler's result, or the text of an exception it threw, goes to the invocation's Reply. The
 * table and its name index are built once, on first use, and shared by all later calls.
 */
#include "app/dispatcher.hpp"

#include <exception>
#include <unordered_map>

#include "app/command_families.hpp"
#include "app/task_pool.hpp"
#include "places/place_commands.hpp"

namespace virelda::app {

Reply& Reply::operator=(Reply&& other) noexcept {
  // Without this test, self-assignment would answer the pending call with an error.
  if (this != &other) {
    if (sink_) (*this)(std::unexpected(std::string("interne fout: geen antwoord")));
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Reply::~Reply() {
  if (sink_) (*this)(std::unexpected(std::string("interne fout: geen antwoord")));
}

void Reply::operator()(const Result& result) {
  // The sink is taken out before it runs, so a second answer, even one given from inside the sink,
  // finds none.
  Sink sink = std::exchange(sink_, nullptr);
  if (sink) sink(result);
}

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

std::string internal_error(std::string_view name, std::string_view what) {
  return "interne fout in " + std::string(name) + ": " + std::string(what);
}

const std::vector<Command>& command_table() {
  static const std::vector<Command> table = [] {
    std::vector<Command> all;
    for (auto family : {document_commands, startup_commands, person_commands, family_commands, inline_commands,
                        view_commands, check_commands, places::place_commands}) {
      for (Command& c : family()) all.push_back(std::move(c));
    }
    return all;
  }();
  return table;
}

namespace {

const Command* find_command(std::string_view name) {
  // Keys and pointers refer to the static table, which is never changed after it is built. If two
  // rows share a name, emplace keeps the first.
  static const std::unordered_map<std::string_view, const Command*> index = [] {
    std::unordered_map<std::string_view, const Command*> map;
    for (const Command& c : command_table()) map.emplace(c.name, &c);
    return map;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

void run_command(const Command& command, AppState& state, Invocation& invocation) {
  invocation.reply(run_guarded(command, state, invocation.payload));
}

}  // namespace

// An exception is a fault of the program, not of the tree: the edit step of the
// command has already put the tree back, so the answer is an error text and
// every later command works as before.
Result run_guarded(const Command& command, AppState& state, const Payload& payload) {
  try {
    return command.run(state, payload);
  } catch (const std::exception& e) {
    return std::unexpected(internal_error(command.name, e.what()));
  } catch (...) {
    return std::unexpected(internal_error(command.name, "onbekende fout"));
  }
}

bool dispatch_command(AppState& state, Invocation invocation) {
  const Command* command = find_command(invocation.name);
  if (command == nullptr) return false;
  if (command->runs == RunsOn::Main) {
    run_command(*command, state, invocation);
  } else {
    // Reply can only be moved, so a closure holding the Invocation itself could not be copied; the
    // shared_ptr makes it copyable. The state is captured by reference and must outlive the task.
    run_as_task([command, &state, call = std::make_shared<Invocation>(std::move(invocation))] {
      run_command(*command, state, *call);
    });
  }
  return true;
}

}  // namespace virelda::app
