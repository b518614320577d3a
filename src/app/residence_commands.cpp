// The commands on where persons lived in each phase of their lives: one
// person's residence from the editor, and one place for several persons from
// the map.

#include <optional>
#include <string>
#include <vector>

#include "app/command_families.hpp"
#include "app/residence_edits.hpp"

namespace virelda::app {
namespace {

Result set_residence(AppState& state, std::string xref, std::string phase, std::string place, std::string date) {
  if (auto done = set_person_residence(state, xref, phase, place, date); !done) return std::unexpected(done.error());
  return nullptr;
}

// A null or missing date keeps each person's own residence date.
Result set_residences(AppState& state, std::vector<std::string> xrefs, std::string phase, std::string place,
                      std::optional<std::string> date) {
  auto count =
      set_residence_of_all(state, xrefs, phase, place, date ? std::optional<std::string_view>(*date) : std::nullopt);
  if (!count) return std::unexpected(count.error());
  return *count;
}

}  // namespace

std::vector<Command> residence_commands() {
  // clang-format off
  return {
      main_command("set_residences", {"xrefs", "phase", "place", "date"}, set_residences),
      main_command("set_residence", {"xref", "phase", "place", "date"}, set_residence),
  };
  // clang-format on
}

}  // namespace virelda::app
