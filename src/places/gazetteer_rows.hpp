#pragma once
// Reading the rows of the two gazetteer files: lines, tab-separated fields and
// the numbers in them, as the data files write them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "places/gazetteer.hpp"

namespace virelda::places {

// A place with its name key, as the loader carries it until the indexes are built.
struct KeyedPlace {
  GazetteerPlace place;
  std::string key;
};

// A 32-bit float of the whole field (optional sign, decimal point, exponent);
// 0 when the field is not such a number.
[[nodiscard]] float read_coordinate(std::string_view field);
// An unsigned 32-bit number of the whole field, with an optional leading "+";
// 0 when the field is not such a number.
[[nodiscard]] std::uint32_t read_population(std::string_view field);

// One place per usable line after the header of "postcodes.tsv", appended in order.
void read_postcode_rows(std::string_view text, std::vector<KeyedPlace>& out);
// The same for "cities.tsv".
void read_city_rows(std::string_view text, std::vector<KeyedPlace>& out);

}  // namespace virelda::places
