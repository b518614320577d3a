#pragma once
// A place text's coordinates: the user's own first, then the gazetteer by
// postcode, then the place the resolver says the text surely names (see
// place_resolver.hpp), so the map shows a text where the places view
// proposes it and never at a guess.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "places/gazetteer.hpp"
#include "places/place_resolver.hpp"

namespace virelda::places {

struct Coordinates {
  float lat = 0;
  float lon = 0;
  friend bool operator==(const Coordinates&, const Coordinates&) = default;
};

// Place text -> coordinates the user set by hand, ordered by the bytes of the text.
using OverrideMap = std::map<std::string, Coordinates, std::less<>>;

// Where a text lies, and the name its point goes by: the part of the text
// that decided where it lies ("London" in "Buckingham,Palace,London,England",
// "Amsterdam" in "1011 Amsterdam, Netherlands"), or for a point the user set,
// the text's first part (`written_town`).
struct PlacePoint {
  Coordinates at;
  std::string name;
  friend bool operator==(const PlacePoint&, const PlacePoint&) = default;
};

// None for a text that names only a country or a region: neither is a town.
[[nodiscard]] std::optional<PlacePoint> place_point(const PlaceResolver& resolver, const OverrideMap& overrides,
                                                    std::string_view text);
[[nodiscard]] std::optional<Coordinates> place_coordinates(const PlaceResolver& resolver, const OverrideMap& overrides,
                                                           std::string_view text);
// The same without a tree, so without its own country.
[[nodiscard]] std::optional<Coordinates> place_coordinates(const Gazetteer* gazetteer, const OverrideMap& overrides,
                                                           std::string_view text);

// The first part of a text that is not empty, without a house number or
// postcode before it ("12 Kerkstraat, Gent" -> "Kerkstraat"); empty when it
// is a number only.
[[nodiscard]] std::string written_town(std::string_view text);

}  // namespace virelda::places
