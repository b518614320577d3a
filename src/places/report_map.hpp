#pragma once
// The life-phase map page of the PDF report, as one line of SVG: the outlines
// and names of countries or provinces, the persons' paths and places, and a
// legend.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "places/map_layers.hpp"
#include "places/map_points.hpp"

namespace virelda::places {

struct MapProjection {
  float west = 0;
  float north = 0;
  float scale = 1;       // drawing units per degree of latitude
  float lon_factor = 1;  // how much shorter a degree of longitude is
};

// A point (lat, lon) on the map: (x, y) in drawing units, y growing downwards.
[[nodiscard]] inline std::pair<float, float> project_point(const MapProjection& p, float lat, float lon) {
  return {(lon - p.west) * p.lon_factor * p.scale, (p.north - lat) * p.scale};
}

// The life phases in the order of their rank: legend rows and marker slices.
inline constexpr std::array<std::string_view, 5> LIFE_PHASES = {"geboorte", "youth", "adult", "senior", "overleden"};

// The projection that fits the points, widened by a quarter and to the map
// area's aspect of 7 : 6; without points it shows the Low Countries.
[[nodiscard]] MapProjection map_projection(const std::vector<MapPoint>& points);

// The path data of a region's rings ("M12.30 45.10L13.05 45.90Z"), leaving out
// points closer than 0.15 units to the last written one.
[[nodiscard]] std::string ring_path(const MapProjection& projection,
                                    const std::vector<std::vector<std::pair<float, float>>>& rings);

[[nodiscard]] std::string render_map_svg(const GeoLayers* layers, const MapPointsResult& result,
                                         std::string_view title);

[[nodiscard]] std::string_view phase_colour(std::string_view phase);
[[nodiscard]] std::string phase_label(std::string_view phase);

}  // namespace virelda::places
