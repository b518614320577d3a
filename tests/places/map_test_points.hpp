#pragma once
// Hand-made map points for the report map's tests.

#include <string>

#include "places/map_points.hpp"
#include "places/place_matching.hpp"

namespace virelda::testing {

inline places::MapPoint map_point(std::string xref, std::string phase, std::string place, float lat, float lon) {
  places::MapPoint point;
  point.person.xref = std::move(xref);
  point.phase = std::move(phase);
  point.name = places::written_town(place);  // as a point the user set is named
  point.place = std::move(place);
  point.lat = lat;
  point.lon = lon;
  return point;
}

}  // namespace virelda::testing
