#pragma once
// Which gazetteer places a place text may mean, best first. The suggestions
// while typing, the places view's proposals and alternatives, and the point
// of a text on the map view and on the report's map all come from here, so a
// text's point and its proposal never disagree.
//
// - Every part the text names binds: a country or a first-level region
//   admits only its own places. When they hold none of the name there is no
//   answer, never a place elsewhere, and near misses stay inside them too.
// - A text that names neither looks first in the tree's own country (see
//   home_country.hpp), then elsewhere: Belgium, then France and the
//   Netherlands, then the rest.
// - Exact names come first (a place's own name, its English name, or the
//   present place of a Dutch or former name), then longer names that begin
//   with the text, then near misses.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.hpp"
#include "places/place_reading.hpp"
#include "places/place_row.hpp"

namespace virelda::places {

class PlaceResolver {
 public:
  // `home_country` as the gazetteer writes countries ("NETHERLANDS").
  explicit PlaceResolver(const Gazetteer* gazetteer, std::optional<std::string> home_country = std::nullopt);

  [[nodiscard]] const Gazetteer* gazetteer() const { return gazetteer_; }
  [[nodiscard]] const std::optional<std::string>& home_country() const { return home_country_; }

  [[nodiscard]] PlaceReading read(std::string_view text) const { return read_place(gazetteer_, text); }

  // At most `limit` rows, each canonical text once. A hint (any letter case)
  // puts its country first in place of the tree's own; the country the text
  // names comes first whatever the hint.
  [[nodiscard]] std::vector<PlaceRow> rows(const PlaceReading& reading, std::size_t limit,
                                           const std::optional<std::string>& hint = std::nullopt) const;

  // The place that `rows` puts first when its name matched exactly; none when
  // no place of the name (or of its foreign or former name) is admitted.
  [[nodiscard]] const GazetteerPlace* exact_place(const PlaceReading& reading) const;

  // The country the text names, else the one its regions lie in, else the
  // one country of all the places of its name; none when they lie in several.
  [[nodiscard]] std::optional<std::string> evident_country(const PlaceReading& reading) const;

 private:
  const Gazetteer* gazetteer_;
  std::optional<std::string> home_country_;
};

}  // namespace virelda::places
