#pragma once
// The small gazetteer of tests/fixtures/gazetteer/data, built once per test
// program: Belgian, Dutch, French and German postcode rows (Antwerpen and
// Amsterdam with several postcodes, so combined), and cities that the rows
// place (Gent, Lille, Amsterdam: dropped) or do not (Kortrijk 40 km away,
// Bergen in Norway, Lille in Belgium, Jakarta, Batavia in the United States),
// and English names: of Gent (given to its postcode row), Köln and the
// combined Antwerpen, and two that name no place (too far away, in another
// country).

#include <filesystem>
#include <string>

#include "places/gazetteer.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places::testing {

// The folder to pass as the shell's resource folder: it holds "data".
inline std::filesystem::path fixture_resource_dir() { return std::filesystem::path(VIRELDA_FIXTURES) / "gazetteer"; }

inline std::string fixture_file(std::string_view name) {
  return virelda::testing::read_file(fixture_resource_dir() / "data" / name);
}
inline std::string fixture_postcodes() { return fixture_file("postcodes.tsv"); }
inline std::string fixture_cities() { return fixture_file("cities.tsv"); }

inline const Gazetteer& fixture_gazetteer() {
  static const Gazetteer gazetteer = build_gazetteer(fixture_postcodes(), fixture_cities(), fixture_file("names.tsv"));
  return gazetteer;
}

// The first place with that name and country; fails the test when there is none.
inline const GazetteerPlace& fixture_place(std::string_view name, std::string_view country) {
  for (const GazetteerPlace& place : fixture_gazetteer().places)
    if (place.parts.name == name && place.parts.country == country) return place;
  throw std::runtime_error("no fixture place " + std::string(name));
}

}  // namespace virelda::places::testing
