// The notes of a person or family as the editor writes them.

#include <cstdint>
#include <string>

#include "app/command_families.hpp"
#include "app/note_edits.hpp"
#include "app/single_line.hpp"

namespace virelda::app {
namespace {

Result set_note(AppState& state, std::string owner, std::uint64_t index, std::string text) {
  if (auto checked = require_text_lines("text", text); !checked) return std::unexpected(checked.error());
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  set_note_text(**project, owner, static_cast<std::size_t>(index), text);
  return nullptr;
}

}  // namespace

std::vector<Command> note_commands() {
  // clang-format off
  return {
      main_command("set_note", {"owner", "index", "text"}, set_note),
  };
  // clang-format on
}

}  // namespace virelda::app
