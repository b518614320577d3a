#include "letters/letters_commands.hpp"

#include <string>

#include "app/read_snapshot.hpp"
#include "letters/kin.hpp"

namespace virelda::letters {

namespace {

app::Result relationship_command(app::AppState& state, std::string a, std::string b) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  auto found = find_relationship((*reading)->tree, (*reading)->records, a, b);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) return nullptr;
  return app::json(**found);
}

}  // namespace

std::vector<app::Command> letters_commands() {
  return {
      app::task_command("relationship", {"a", "b"}, &relationship_command),
  };
}

}  // namespace virelda::letters
