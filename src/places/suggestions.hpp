#pragma once
// Places that a typed text may mean: exact names first, then longer names
// that begin with it, then near misses, widened by the foreign and former
// names. A country that the text names admits only its own places; a hint
// only puts its country first. Answers while the user types, so the common
// path is two look-ups.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.hpp"
#include "places/place_reading.hpp"
#include "places/place_row.hpp"

namespace virelda::places {

// A query that is a country word alone is taken as the beginning of a town's
// name: while typing, "Be" is on its way to "Berlin".
[[nodiscard]] std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, std::string_view query,
                                                   const std::optional<std::string>& hint, std::size_t limit);

// The same for a text already read.
[[nodiscard]] std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, const PlaceReading& reading,
                                                   const std::optional<std::string>& hint, std::size_t limit);

}  // namespace virelda::places
