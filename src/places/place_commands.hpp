#pragma once
// The commands of the places view, the map view and the place fields.

#include <vector>

#include "app/command.hpp"

namespace virelda::places {

// geo_layer_path, geo_data_available, place_suggest, nearest_places,
// list_places, set_place_override, rename_places, map_points
[[nodiscard]] std::vector<app::Command> place_commands();

}  // namespace virelda::places
