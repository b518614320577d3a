// The commands of the places view, the map view and the place fields. The
// gazetteer is fetched before the tree is locked, so its first load (seconds)
// never holds up the editing commands; the answer is written after the lock
// is freed.

#include "places/place_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "app/person_scope.hpp"
#include "app/read_snapshot.hpp"
#include "gedcom/record_index.hpp"
#include "places/data_dir.hpp"
#include "places/gazetteer.hpp"
#include "places/home_country.hpp"
#include "places/map_points.hpp"
#include "places/nearest.hpp"
#include "places/overrides.hpp"
#include "places/place_list.hpp"
#include "places/rename_places.hpp"
#include "places/suggestions.hpp"

namespace virelda::places {

namespace {

using app::AppState;
using app::Result;

constexpr std::size_t kSuggestLimit = 12;
constexpr std::size_t kNearestLimit = 10;

const Gazetteer* shared_gazetteer(const AppState& state) { return geo_data_dir(state.resource_dir); }

Result geo_layer_path_command(AppState& state, std::string name) {
  auto path = geo_layer_path(resource_folder(state), name);
  if (!path) return std::unexpected(std::move(path.error()));
  return *path;
}

// A task, although it only answers yes or no: its first call loads the whole
// gazetteer, which must not hold up the window.
Result geo_data_available(AppState& state) { return shared_gazetteer(state) != nullptr; }

// With a tree open, its own country comes first when the caller gives no
// hint, and the other countries it uses next.
Result place_suggest(AppState& state, std::string query, std::optional<std::string> hint) {
  const Gazetteer* gazetteer = shared_gazetteer(state);
  if (gazetteer == nullptr) return json::array();
  const auto reading = app::read_snapshot(state);
  const PlaceResolver resolver(gazetteer, reading ? tree_countries(*reading, gazetteer) : TreeCountries());
  return serialize_place_rows(suggest_places(resolver, query, hint, kSuggestLimit));
}

Result nearest_places(AppState& state, float lat, float lon) {
  const Gazetteer* gazetteer = shared_gazetteer(state);
  if (gazetteer == nullptr) return json::array();
  return serialize_place_rows(nearest_gazetteer_places(*gazetteer, lat, lon, kNearestLimit));
}

Result list_places(AppState& state) {
  const Gazetteer* gazetteer = shared_gazetteer(state);
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  return json(build_place_list((*reading)->tree, gazetteer));
}

// The tree itself is not touched: the coordinates live beside it.
Result set_place_override(AppState& state, std::string canonical, float lat, float lon) {
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (auto written = write_place_override(**project, canonical, lat, lon); !written)
    return std::unexpected(std::move(written.error()));
  return nullptr;
}

Result rename_places_command(AppState& state, std::vector<RenamePair> pairs) {
  if (auto checked = require_single_line_names(pairs); !checked) return std::unexpected(checked.error());
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  return rename_places(**project, pairs);
}

Result map_points(AppState& state, std::string mode, std::string xref, std::uint64_t gens) {
  const Gazetteer* gazetteer = shared_gazetteer(state);
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  const gedcom::RecordIndex& records = (*reading)->records;
  const std::vector<std::string> xrefs = app::collect_scope(records, mode, xref, gens);
  const PlaceResolver resolver(gazetteer, tree_countries(*reading, gazetteer));
  return app::Answer::json_text(map_points_json((*reading)->tree, records, resolver, xrefs));
}

}  // namespace

std::vector<app::Command> place_commands() {
  using app::main_command;
  using app::task_command;
  // clang-format off
  return {
      main_command("geo_layer_path", {"name"}, geo_layer_path_command),
      task_command("geo_data_available", {}, geo_data_available),
      task_command("place_suggest", {"query", "hint"}, place_suggest),
      task_command("nearest_places", {"lat", "lon"}, nearest_places),
      task_command("list_places", {}, list_places),
      main_command("set_place_override", {"canonical", "lat", "lon"}, set_place_override),
      main_command("rename_places", {"pairs"}, rename_places_command),
      task_command("map_points", {"mode", "xref", "gens"}, map_points),
  };
  // clang-format on
}

}  // namespace virelda::places
