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

// True when some part of the segment from (x1, y1) to (x2, y2) lies in the
// box (left, top, right, bottom), edges included; a segment of zero length
// meets the box when its point lies in it.
[[nodiscard]] bool segment_meets_box(float x1, float y1, float x2, float y2, float left, float top, float right,
                                     float bottom);

}  // namespace virelda::places
