/*
 * Reads outline layers from GeoJSON into regions of float rings, with names and a bounding box,
 * and keeps one loaded set for the process. Control runs from geo_layers through load_geo_layers
 * to parse_geojson_layer, which hands the features to read_feature one by one; that gathers the
 * polygons, then their rings and box. Two kinds of bad input are kept apart: a feature with a
 * broken structure fails its whole layer, while one without a usable ring is left out and reading
 * goes on.
 */
#include "places/map_layers.hpp"

#include <limits>

#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "places/data_dir.hpp"

namespace virelda::places {

namespace {

using app::json;

// A value that holds at least two leading numbers, as positions and label
// points are written.
[[nodiscard]] bool leading_number_pair(const json& value) {
  return value.is_array() && value.size() >= 2 && value[0].is_number() && value[1].is_number();
}

// Indexes and converts without a check of its own, so callers must have had a true answer from
// leading_number_pair first.
[[nodiscard]] std::pair<float, float> number_pair(const json& value) {
  return {static_cast<float>(value[0].get<double>()), static_cast<float>(value[1].get<double>())};
}

struct FeatureShape {
  std::vector<std::vector<std::pair<float, float>>> rings;
  std::array<float, 4> bbox;
};

// The polygons of a geometry: one for "Polygon", each element for a non-empty
// "MultiPolygon"; nothing for any other type, which skips the feature.
[[nodiscard]] std::vector<const json*> geometry_polygons(const json& geometry) {
  std::vector<const json*> polygons;
  const auto type = geometry.find("type");
  if (type == geometry.end() || !type->is_string()) return polygons;
  // at() throws when the key is absent; read_feature has already turned such a geometry away.
  const json& coordinates = geometry.at("coordinates");
  if (*type == "Polygon") {
    polygons.push_back(&coordinates);
  } else if (*type == "MultiPolygon" && coordinates.is_array() && !coordinates.empty()) {
    for (const json& polygon : coordinates) polygons.push_back(&polygon);
  }
  return polygons;
}

// Every position widens the box, also those of rings too short to keep.
[[nodiscard]] FeatureShape feature_shape(const std::vector<const json*>& polygons) {
  constexpr float largest = std::numeric_limits<float>::max();
  // The box starts inside out, so the first position sets all four sides. Without any position it
  // stays that way, but then no ring is kept either and read_feature drops the shape.
  FeatureShape shape{{}, {largest, largest, -largest, -largest}};
  for (const json* polygon : polygons) {
    if (!polygon->is_array()) continue;
    for (const json& ring_value : *polygon) {
      std::vector<std::pair<float, float>> ring = ring_positions(ring_value);
      for (const auto& [x, y] : ring) {
        shape.bbox[0] = std::min(shape.bbox[0], x);
        shape.bbox[1] = std::min(shape.bbox[1], y);
        shape.bbox[2] = std::max(shape.bbox[2], x);
        shape.bbox[3] = std::max(shape.bbox[3], y);
      }
      // Fewer than three positions enclose no area.
      if (ring.size() >= 3) shape.rings.push_back(std::move(ring));
    }
  }
  return shape;
}

// One feature: false when it breaks the file's structure; otherwise `regions`
// gains its region unless the feature is skipped.
[[nodiscard]] bool read_feature(const json& feature, std::vector<GeoRegion>& regions) {
  if (!feature.is_object()) return false;
  const auto properties = feature.find("properties");
  const auto geometry = feature.find("geometry");
  if (properties == feature.end() || geometry == feature.end()) return false;
  if (!geometry->is_object() || !geometry->contains("coordinates")) return false;

  GeoRegion region;
  if (properties->is_object()) {
    const auto name = properties->find("name");
    if (name != properties->end() && name->is_string()) region.name = name->get<std::string>();
    const auto name_nl = properties->find("name_nl");
    if (name_nl != properties->end() && name_nl->is_string()) region.name_nl = name_nl->get<std::string>();
    const auto label = properties->find("label");
    if (label != properties->end() && leading_number_pair(*label)) region.label = number_pair(*label);
  }
  FeatureShape shape = feature_shape(geometry_polygons(*geometry));
  // True without a push: a point, a line or an empty polygon is skipped and the rest of the layer
  // still loads.
  if (shape.rings.empty()) return true;
  region.rings = std::move(shape.rings);
  region.bbox = shape.bbox;
  regions.push_back(std::move(region));
  return true;
}

}  // namespace

// The reference points into `region`, so it must not outlive it.
const std::string& shown_name(const GeoRegion& region) {
  return base::DUTCH.load(std::memory_order_relaxed) && !region.name_nl.empty() ? region.name_nl : region.name;
}

// Malformed positions are dropped one by one, which joins their neighbours directly; a value that
// is no array gives an empty ring.
std::vector<std::pair<float, float>> ring_positions(const json& ring) {
  std::vector<std::pair<float, float>> positions;
  if (!ring.is_array()) return positions;
  positions.reserve(ring.size());
  for (const json& position : ring) {
    if (leading_number_pair(position)) positions.push_back(number_pair(position));
  }
  return positions;
}

std::optional<std::vector<GeoRegion>> parse_geojson_layer(const std::filesystem::path& path) {
  const auto bytes = base::read_whole_file(path);
  if (!bytes) return std::nullopt;
  // With exceptions off, a syntax error comes back as a discarded value, tested on the next line.
  const json document = json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  const auto features = document.find("features");
  if (features == document.end() || !features->is_array()) return std::nullopt;

  std::vector<GeoRegion> regions;
  for (const json& feature : *features) {
    if (!read_feature(feature, regions)) return std::nullopt;
  }
  return regions;
}

// The countries are required, the provinces are not: when only the second file fails, the map goes
// on with an empty admin1 layer.
std::optional<GeoLayers> load_geo_layers(const std::optional<std::filesystem::path>& resource_dir) {
  base::ProgressJob job("Kaartlagen laden (eerste keer)…");
  const std::optional<std::filesystem::path> folder = gazetteer_dir(resource_dir);
  if (!folder) return std::nullopt;
  std::optional<std::vector<GeoRegion>> countries = parse_geojson_layer(*folder / "countries.geojson");
  if (!countries) return std::nullopt;
  std::optional<std::vector<GeoRegion>> admin1 = parse_geojson_layer(*folder / "admin1.geojson");
  return GeoLayers{std::move(*countries), admin1 ? std::move(*admin1) : std::vector<GeoRegion>{}};
}

// Only the first call's `resource_dir` counts. A later call with another folder gets the same
// layers, and a failed first load is not tried again.
const GeoLayers* geo_layers(const std::filesystem::path& resource_dir) {
  // A function-local static runs its initialiser once; threads that arrive
  // meanwhile wait for it. The answer, found or not, stays for the process.
  static const std::optional<GeoLayers> layers =
      load_geo_layers(resource_dir.empty() ? std::nullopt : std::optional<std::filesystem::path>(resource_dir));
  return layers ? &*layers : nullptr;
}

}  // namespace virelda::places
