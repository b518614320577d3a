#pragma once
// Places that a typed text may mean, as the place fields offer them while
// the user types: the resolver's rows for the text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.hpp"
#include "places/place_reading.hpp"
#include "places/place_resolver.hpp"
#include "places/place_row.hpp"

namespace virelda::places {

// A query that is a country word or a region's abbreviation alone, without a
// comma, is taken as the beginning of a town's name: while typing, "Be" is on
// its way to "Berlin". With a comma (",,,Russia", ", , , NY, USA") it names
// no town and gets no suggestions. The first row is marked certain when it
// is the one place the text can mean.
[[nodiscard]] std::vector<PlaceRow> suggest_places(const PlaceResolver& resolver, std::string_view query,
                                                   const std::optional<std::string>& hint, std::size_t limit);

// The same without a tree, so without its own country.
[[nodiscard]] std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, std::string_view query,
                                                   const std::optional<std::string>& hint, std::size_t limit);

}  // namespace virelda::places
