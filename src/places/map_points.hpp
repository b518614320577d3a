#pragma once
// Where the persons of a scope lived: up to five life stations per person
// (birth, youth, adult, senior, death), placed through the overrides and the
// place resolver, with a tally of the place texts that could not be placed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/person_row.hpp"
#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"
#include "places/gazetteer.hpp"
#include "places/place_resolver.hpp"
#include "store/project.hpp"

namespace virelda::places {

struct LifeStation {
  std::string phase;  // "geboorte", "youth", "adult", "senior" or "overleden"
  std::string place;  // the PLAC value as stored; never empty
  std::string date;
  friend bool operator==(const LifeStation&, const LifeStation&) = default;
};

struct MapPoint {
  app::PersonRow person;
  std::string phase;
  std::string place;  // as it is printed (gedcom::printed_place)
  std::string name;   // the place the point lies at, as the text names it (PlacePoint)
  std::string date;
  float lat = 0;
  float lon = 0;
};

// A place text that got no point, with its stations: the map view lists
// only those of the life phases it shows.
struct MissingPlace {
  std::string place;  // as it is printed: texts that print alike are one place
  std::uint64_t count = 0;
  std::array<std::uint64_t, 5> phases{};  // the stations of each phase, in the order of phase_rank
  friend bool operator==(const MissingPlace&, const MissingPlace&) = default;
};

struct MapPointsResult {
  std::vector<MapPoint> points;
  std::vector<MissingPlace> missing;  // most frequent first
  std::uint64_t persons = 0;
};

[[nodiscard]] std::vector<LifeStation> life_stations(const gedcom::Node& person);

// The texts are resolved with the tree's own country.
[[nodiscard]] MapPointsResult compute_map_points(const store::Project& project, const Gazetteer* gazetteer,
                                                 const std::vector<std::string>& xrefs);
// The same with the record look-ups and the resolver of a command that
// already has them.
[[nodiscard]] MapPointsResult compute_map_points(const store::Project& project, const gedcom::RecordIndex& records,
                                                 const PlaceResolver& resolver, const std::vector<std::string>& xrefs);

// The answer of the same as JSON text, written point by point as the
// stations are placed, byte for byte what the json of the result dumps: a
// large tree's points are tens of megabytes, too many to build as a json tree
// first.
[[nodiscard]] std::string map_points_json(const store::Project& project, const gedcom::RecordIndex& records,
                                          const PlaceResolver& resolver, const std::vector<std::string>& xrefs);

// "geboorte" 0 ... "overleden" 4; any other text 9.
[[nodiscard]] int phase_rank(std::string_view phase);

void to_json(app::json& j, const MapPointsResult& result);

}  // namespace virelda::places
