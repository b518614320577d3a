#pragma once
// Which gazetteer places a place text may mean, best first. The suggestions
// while typing, the places view's proposals and alternatives, and the point
// of a text on the map view and on the report's map all come from here, so a
// text's point and its proposal never disagree.
//
// - Every part the text names binds: a country or a first-level region
//   admits only its own places. When they hold none of the name there is no
//   answer, never a place elsewhere, and near misses stay inside them too.
// - In a text that names its country or region, a later part that is a town
//   there binds the parts before it: the text lies at that town, or at a
//   place inside it that an earlier part names ("Buckingham,Palace,London,
//   England" lies in London, "Kensington, London, England" in Kensington).
// - A text that names neither looks first in the tree's own country (see
//   home_country.hpp), then elsewhere: a city of 100,000 or more, then the
//   other countries the tree uses, then Belgium, then France and the
//   Netherlands, then the rest.
// - Exact names come first (a place's own name, its English name, or the
//   present place of a Dutch or former name), then longer names that begin
//   with the text, then near misses.
// - A text surely names a place (the map draws it) when it names the place's
//   country or region, or when it is certain: one town of the name at home,
//   else in the country of its Dutch name, else a city of 100,000
//   or more without a namesake anywhere (another town of the name at least
//   a tenth its size), in a country the tree already uses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.hpp"
#include "places/home_country.hpp"
#include "places/place_reading.hpp"
#include "places/place_row.hpp"

namespace virelda::places {

class PlaceResolver {
 public:
  // `home_country` as the gazetteer writes countries ("NETHERLANDS").
  explicit PlaceResolver(const Gazetteer* gazetteer, std::optional<std::string> home_country = std::nullopt);
  PlaceResolver(const Gazetteer* gazetteer, TreeCountries countries);

  [[nodiscard]] const Gazetteer* gazetteer() const { return gazetteer_; }
  [[nodiscard]] const std::optional<std::string>& home_country() const { return countries_.home; }

  // The reading of the text, bound to a later part that is a town.
  [[nodiscard]] PlaceReading read(std::string_view text) const;

  // At most `limit` rows, each canonical text once. A hint (any letter case)
  // puts its country first in place of the tree's own; the country the text
  // names comes first whatever the hint.
  [[nodiscard]] std::vector<PlaceRow> rows(const PlaceReading& reading, std::size_t limit,
                                           const std::optional<std::string>& hint = std::nullopt) const;

  // The place that `rows` puts first when its name matched exactly; none when
  // no place of the name (or of its foreign or former name) is admitted.
  [[nodiscard]] const GazetteerPlace* exact_place(const PlaceReading& reading) const;

  // The one place the text can mean: every exact match of the country or
  // region it names is one town; for a text that names neither, the one
  // town at home, else in the country of its Dutch name, else a
  // city of 100,000 or more that no other town of the name could be taken
  // for, in a country the tree uses (any, without a tree). None when it is
  // a choice.
  [[nodiscard]] const GazetteerPlace* certain_place(const PlaceReading& reading) const;

  // The place whose point the text gets: the first exact one of the country
  // or region the text names, else the certain one; none for a guess.
  [[nodiscard]] const GazetteerPlace* point_place(const PlaceReading& reading) const;

  // The country the text names, else the one its regions lie in, else the
  // one country of all the places of its name; none when they lie in several.
  [[nodiscard]] std::optional<std::string> evident_country(const PlaceReading& reading) const;

 private:
  const Gazetteer* gazetteer_;
  TreeCountries countries_;
};

// A city this large stands out among its namesakes: with none, a text of its
// name means it wherever the tree lives ("Bordeaux"), and abroad it comes
// before the places of the countries the tree uses.
inline constexpr std::uint32_t kUnmistakableCity = 100000;

}  // namespace virelda::places
