#pragma once
// A gazetteer place as the interface receives it: suggestions, nearest places
// and the places view's proposals all answer with these rows.

#include <optional>
#include <string>
#include <vector>

#include "app/json_answers.hpp"
#include "app/json_args.hpp"
#include "places/gazetteer.hpp"

namespace virelda::places {

using app::json;

struct PlaceRow {
  std::string canonical;  // what goes into the PLAC value when the row is picked; a row's identity
  std::optional<std::string> postcode;
  std::string name;
  std::string region;
  std::string country;
  float lat = 0;
  float lon = 0;
  bool exact = false;
  std::optional<float> distance_km;   // only in nearest-place rows
  std::optional<std::string> former;  // only in the row of a former place name: that name as the text wrote it
  // The one place the text can mean: a "zeker" proposal, or the first
  // suggestion that Enter takes.
  bool certain = false;
  friend bool operator==(const PlaceRow&, const PlaceRow&) = default;
};

[[nodiscard]] PlaceRow place_row(const GazetteerPlace& place, bool exact);

using app::float_json;

// The eleven keys, always, in declaration order; absent values are null.
[[nodiscard]] json serialize_place_row(const PlaceRow& row);
[[nodiscard]] json serialize_place_rows(const std::vector<PlaceRow>& rows);

}  // namespace virelda::places
