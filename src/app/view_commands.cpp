// The person list and the tree chart.

#include "app/command_families.hpp"
#include "app/person_row.hpp"
#include "app/tree_view.hpp"

namespace virelda::app {

namespace {

// The rows are built and sorted under the lock; the JSON after it is released.
Result list_persons(AppState& state, std::string query) {
  std::vector<PersonRow> rows;
  {
    auto project = lock_project(state);
    if (!project) return std::unexpected(project.error());
    rows = list_person_rows(**project, query);
  }
  return person_rows_json(std::move(rows));
}

Result get_tree(AppState& state, std::string xref, std::uint64_t up, std::uint64_t down) {
  auto view = build_tree_view(state, xref, up, down);
  if (!view) return std::unexpected(view.error());
  return json(*view);
}

}  // namespace

std::vector<Command> view_commands() {
  // clang-format off
  return {
      task_command("list_persons", {"query"}, list_persons),
      main_command("get_tree", {"xref", "up", "down"}, get_tree),
  };
  // clang-format on
}

}  // namespace virelda::app
