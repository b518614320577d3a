#pragma once
// Place texts carry clutter around the town: question marks, remarks in
// brackets, country words in every language. These functions strip it, read
// country words, and find a place text's coordinates: the user's own first,
// then the gazetteer by postcode, then by name.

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

// The country, in the gazetteer's upper-case English form, that one country
// word names ("Frankrijk", "belg. kongo", "NL"); compared through fold_key.
[[nodiscard]] std::optional<std::string_view> country_for_word(std::string_view text);

// The country part of a place text as the gazetteer writes countries: a
// country word in any language becomes its country ("Nederland" ->
// "NETHERLANDS"); any other text is upper-cased as it stands. Empty stays empty.
[[nodiscard]] std::string country_of_part(std::string_view part);

struct PlaceQuery {
  std::string query;                        // the bare search text
  std::optional<std::string_view> country;  // a country word found in the text
  friend bool operator==(const PlaceQuery&, const PlaceQuery&) = default;
};

// "Lille (Nord) (F)" -> ("Lille", FRANCE); "Brugge?" -> ("Brugge", none).
[[nodiscard]] PlaceQuery place_query(std::string_view text);

[[nodiscard]] std::optional<Coordinates> place_coordinates(const Gazetteer* gazetteer, const OverrideMap& overrides,
                                                           std::string_view text);

}  // namespace virelda::places
