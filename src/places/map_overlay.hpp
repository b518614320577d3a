#pragma once
// What the report map draws over the outlines: each person's path through
// life with direction arrows, one marker per place divided by life phase, and
// place labels placed clear of markers, paths and each other.

#include <string>
#include <vector>

#include "places/map_points.hpp"
#include "places/report_map.hpp"

namespace virelda::places {

void draw_map_overlay(const std::vector<MapPoint>& points, const MapProjection& projection, std::string& out);

}  // namespace virelda::places
