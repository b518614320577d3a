#pragma once
// Places that a typed text may mean: exact names first, then longer names
// that begin with it, then near misses, widened by the foreign and former
// names. Answers while the user types, so the common path is two look-ups.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.hpp"
#include "places/place_row.hpp"

namespace virelda::places {

[[nodiscard]] std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, std::string_view query,
                                                   const std::optional<std::string>& hint, std::size_t limit);

}  // namespace virelda::places
