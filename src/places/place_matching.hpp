#pragma once
// A place text's coordinates: the user's own first, then the gazetteer by
// postcode, then by name (its own, else the present name of a foreign or
// former name). A country that the text names binds the answer: a place of
// another country is never taken for it.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "places/gazetteer.hpp"

namespace virelda::places {

struct Coordinates {
  float lat = 0;
  float lon = 0;
  friend bool operator==(const Coordinates&, const Coordinates&) = default;
};

// Place text -> coordinates the user set by hand, ordered by the bytes of the text.
using OverrideMap = std::map<std::string, Coordinates, std::less<>>;

// None for a text that names only a country: a country is not a town.
[[nodiscard]] std::optional<Coordinates> place_coordinates(const Gazetteer* gazetteer, const OverrideMap& overrides,
                                                           std::string_view text);

}  // namespace virelda::places
