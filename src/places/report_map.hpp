#pragma once
// The life-phase map page of the PDF report, as one line of SVG: the outlines
// and names of countries or provinces, the persons' paths and places, and a
// legend.

#include <string>
#include <string_view>

#include "places/map_layers.hpp"
#include "places/map_points.hpp"

namespace virelda::places {

struct MapProjection {
  float west = 0;
  float north = 0;
  float scale = 1;       // drawing units per degree of latitude
  float lon_factor = 1;  // how much shorter a degree of longitude is
};

[[nodiscard]] std::string render_map_svg(const GeoLayers* layers, const MapPointsResult& result,
                                         std::string_view title);

[[nodiscard]] std::string_view phase_colour(std::string_view phase);
[[nodiscard]] std::string phase_label(std::string_view phase);
// "&", then "<", then ">"; nothing else.
[[nodiscard]] std::string xml_escape(std::string_view text);

}  // namespace virelda::places
