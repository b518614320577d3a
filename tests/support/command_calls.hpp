#pragma once
// Calls commands by name among the lists of the subsystems under test, the
// way the table does, and answers as text, so tests can compare whole
// replies without the table of every subsystem.

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/command.hpp"

namespace virelda::testing {

class CommandCalls {
 public:
  explicit CommandCalls(std::initializer_list<std::vector<app::Command> (*)()> lists) {
    for (auto list : lists)
      for (app::Command& c : list()) commands_.push_back(std::move(c));
    for (const app::Command& c : commands_) by_name_.emplace(c.name, &c);
  }

  // "ok:<compact JSON>" or "err:<text>"; "unknown" when the name is none of
  // these commands. A task runs to its end on the calling thread.
  [[nodiscard]] std::string operator()(app::AppState& state, const std::string& name,
                                       const std::string& args_json = "{}") const {
    const auto found = by_name_.find(name);
    if (found == by_name_.end()) return "unknown";
    const app::Result result =
        app::run_guarded(*found->second, state, app::Payload{app::json::parse(args_json), false});
    return result ? "ok:" + result->dump() : "err:" + result.error();
  }

 private:
  std::vector<app::Command> commands_;
  std::unordered_map<std::string_view, const app::Command*> by_name_;
};

}  // namespace virelda::testing
