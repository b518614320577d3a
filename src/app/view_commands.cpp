// The person list, the tree chart and the persons of a scope (ancestors,
// descendants, a family) for the map.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "app/command_families.hpp"
#include "app/person_row.hpp"
#include "app/person_scope.hpp"
#include "app/read_snapshot.hpp"
#include "app/tree_view.hpp"

namespace virelda::app {

namespace {

// The rows are built from the kept reading of the tree, so edits and the
// status need not wait for a long list.
Result list_persons(AppState& state, std::string query, std::optional<std::uint64_t> limit) {
  auto reading = read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  // The whole list of a large tree is tens of megabytes: it is written
  // straight to text, never built as a json tree.
  // A limit gives the first screenful before the whole list of a large tree,
  // which takes seconds to send and read.
  const std::size_t most = limit ? static_cast<std::size_t>(*limit) : std::numeric_limits<std::size_t>::max();
  return Answer::json_text((*reading)->person_list().rows_json(query, most));
}

Result get_tree(AppState& state, std::string xref, std::uint64_t up, std::uint64_t down) {
  auto view = build_tree_view(state, xref, up, down);
  if (!view) return std::unexpected(view.error());
  return json(*view);
}

Result scope_persons(AppState& state, std::string mode, std::string xref, std::uint64_t gens) {
  auto rows = scope_rows(state, mode, xref, gens);
  if (!rows) return std::unexpected(rows.error());
  return json(*rows);
}

}  // namespace

std::vector<Command> view_commands() {
  // clang-format off
  return {
      task_command("list_persons", {"query", "limit"}, list_persons),
      main_command("get_tree", {"xref", "up", "down"}, get_tree),
      main_command("scope_persons", {"mode", "xref", "gens"}, scope_persons),
  };
  // clang-format on
}

}  // namespace virelda::app
