/*
 * Scans the whole gazetteer, keeps the places inside a degree box around the point, sorts them by
 * distance and builds rows from the nearest on until the limit is reached. Until then only
 * distances and indexes are held, so no row is built for a candidate that the last loop does not
 * reach. A point with no place in its box gives an empty list.
 */
#include "places/nearest.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/angles.hpp"

namespace virelda::places {

namespace {

constexpr float kHalfBoxLat = 1.5f;
constexpr float kHalfBoxLon = 2.0f;
constexpr float kEarthDiameterKm = 12742.0f;

}  // namespace

std::vector<PlaceRow> nearest_gazetteer_places(const Gazetteer& gazetteer, float lat, float lon, std::size_t limit) {
  struct Near {
    float distance;
    std::size_t index;
  };
  std::vector<Near> near;
  const float k = base::kRadiansPerDegree;
  const float cos_point = std::cos(lat * k);
  for (std::size_t i = 0; i < gazetteer.places.size(); ++i) {
    const GazetteerPlace& place = gazetteer.places[i];
    const float dlat = place.lat - lat;
    const float dlon = place.lon - lon;
    // The box is in degrees and does not wrap; a comparison with NaN fails.
    if (!(std::fabs(dlat) < kHalfBoxLat && std::fabs(dlon) < kHalfBoxLon)) continue;
    const float a = std::sin(dlat * k * 0.5f);
    const float b = std::sin(dlon * k * 0.5f);
    // Haversine formula: asin(sqrt(s)) is half the central angle, hence the diameter instead of
    // the radius. One degree of latitude gives 0.0087266 * 12742, about 111.2 km.
    const float s = b * b * (std::cos(place.lat * k) * cos_point) + a * a;
    near.push_back({std::asin(std::sqrt(s)) * kEarthDiameterKm, i});
  }
  std::stable_sort(near.begin(), near.end(), [](const Near& x, const Near& y) { return x.distance < y.distance; });

  std::vector<PlaceRow> rows;
  std::unordered_set<std::string> seen;
  for (const Near& n : near) {
    if (rows.size() >= limit) break;
    PlaceRow row = place_row(gazetteer.places[n.index], false);
    // The nearest place of a canonical text comes first and is kept; later ones are skipped
    // without counting towards the limit.
    if (!seen.insert(row.canonical).second) continue;
    row.distance_km = n.distance;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace virelda::places
