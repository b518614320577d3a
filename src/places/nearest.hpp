#pragma once
// The gazetteer places around a point of the map, nearest first.

#include <cstddef>
#include <vector>

#include "places/gazetteer.hpp"
#include "places/place_row.hpp"

namespace virelda::places {

[[nodiscard]] std::vector<PlaceRow> nearest_gazetteer_places(const Gazetteer& gazetteer, float lat, float lon,
                                                             std::size_t limit);

}  // namespace virelda::places
