#pragma once
// The country and province outlines of the report map, read once per process
// from "countries.geojson" and "admin1.geojson" beside the gazetteer, and the
// name each region carries on a map in the user's language.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/json_args.hpp"

namespace virelda::places {

struct GeoRegion {
  std::string name;
  std::string name_nl;                                      // the Dutch name, when the file gives one (countries)
  std::vector<std::vector<std::pair<float, float>>> rings;  // (x = longitude, y = latitude)
  std::pair<float, float> label{0, 0};                      // as the file writes it: [lat, lon]
  std::array<float, 4> bbox{};                              // min x, min y, max x, max y
};

struct GeoLayers {
  std::vector<GeoRegion> countries;
  std::vector<GeoRegion> admin1;
};

// The region's name in the language the user works in: Dutch where the file
// gives one, else the file's own (English) name.
[[nodiscard]] const std::string& shown_name(const GeoRegion& region);

[[nodiscard]] std::vector<std::pair<float, float>> ring_positions(const app::json& ring);
[[nodiscard]] std::optional<std::vector<GeoRegion>> parse_geojson_layer(const std::filesystem::path& path);
[[nodiscard]] std::optional<GeoLayers> load_geo_layers(const std::optional<std::filesystem::path>& resource_dir);

// The layers of the process, loaded by the first caller (later callers wait);
// nullptr when they could not be loaded. An empty `resource_dir` means none.
[[nodiscard]] const GeoLayers* geo_layers(const std::filesystem::path& resource_dir);

}  // namespace virelda::places
