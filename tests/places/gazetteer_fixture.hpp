#pragma once
// The small gazetteer of tests/fixtures/gazetteer/data, built once per test
// program: Belgian, Dutch, French and German postcode rows (Antwerpen and
// Amsterdam with several postcodes, so combined), and cities that the rows
// place (Gent, Lille, Amsterdam: dropped) or do not (Kortrijk 40 km away,
// Bergen in Norway, Lille in Belgium, Jakarta, Batavia in the United States).

#include <filesystem>
#include <string>

#include "places/gazetteer.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places::testing {

// The folder to pass as the shell's resource folder: it holds "data".
inline std::filesystem::path fixture_resource_dir() { return std::filesystem::path(VIRELDA_FIXTURES) / "gazetteer"; }

inline const Gazetteer& fixture_gazetteer() {
  static const Gazetteer gazetteer = [] {
    const std::filesystem::path data = fixture_resource_dir() / "data";
    const std::string postcodes = virelda::testing::read_file(data / "postcodes.tsv");
    const std::string cities = virelda::testing::read_file(data / "cities.tsv");
    return build_gazetteer(postcodes, cities);
  }();
  return gazetteer;
}

// The first place with that name and country; fails the test when there is none.
inline const GazetteerPlace& fixture_place(std::string_view name, std::string_view country) {
  for (const GazetteerPlace& place : fixture_gazetteer().places)
    if (place.parts.name == name && place.parts.country == country) return place;
  throw std::runtime_error("no fixture place " + std::string(name));
}

}  // namespace virelda::places::testing
