/*
 * Turns a place text into a point and the name that goes with it. place_point does the work, and
 * both forms of place_coordinates go through it and drop the name, so they follow the same rules.
 * The override is looked up before the gazetteer is needed, so coordinates set by hand also work
 * when the gazetteer is null; every other text then gives nothing.
 */
#include "places/place_matching.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/fold_key.hpp"
#include "gedcom/node.hpp"
#include "gedcom/place_text.hpp"
#include "places/place_reading.hpp"

namespace virelda::places {

namespace {

// The list must not be empty, since front() is undefined then; both callers test this first. When
// no name matches, the first entry stands, so a postcode still gives a point beside an unknown
// town name. The result refers into the list.
template <class Entry, class KeyOf>
const Entry& same_name_or_first(const std::vector<Entry>& list, std::string_view name_key, KeyOf key_of) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return key_of(e) == name_key; });
  return found != list.end() ? *found : list.front();
}

std::optional<Coordinates> by_postcode(const Gazetteer& gazetteer, const CountryPostcode& key,
                                       std::string_view name_key) {
  if (const auto found = gazetteer.by_postcode.find(key);
      found != gazetteer.by_postcode.end() && !found->second.empty()) {
    const std::size_t index = same_name_or_first(
        found->second, name_key, [&](std::size_t i) { return base::fold_key(gazetteer.places[i].parts.name); });
    return Coordinates{gazetteer.places[index].lat, gazetteer.places[index].lon};
  }
  // Reached only when no gazetteer place is listed under the postcode. These points carry their
  // own coordinates and a name that is already a key, so nothing is folded here.
  if (const auto found = gazetteer.postcode_points.find(key);
      found != gazetteer.postcode_points.end() && !found->second.empty()) {
    const PostcodePoint& point = same_name_or_first(
        found->second, name_key, [](const PostcodePoint& p) -> std::string_view { return p.name_key; });
    return Coordinates{point.lat, point.lon};
  }
  return std::nullopt;
}

}  // namespace

std::optional<PlacePoint> place_point(const PlaceResolver& resolver, const OverrideMap& overrides,
                                      std::string_view text) {
  // Only white space around the text is ignored. Case and accents count, so an override for "Gent"
  // does not serve "gent".
  if (const auto own = overrides.find(gedcom::trim_unicode(text)); own != overrides.end())
    return PlacePoint{own->second, written_town(text)};
  const Gazetteer* gazetteer = resolver.gazetteer();
  if (gazetteer == nullptr) return std::nullopt;
  const PlaceReading reading = resolver.read(text);
  if (reading.names_no_town()) return std::nullopt;
  // The reading's town is the part that decided the point: after a later
  // town bound the text, that town or the place inside it an earlier part
  // names.
  const auto named = [&](Coordinates at) {
    return PlacePoint{at, reading.name.empty() ? written_town(text) : reading.name};
  };
  // A postcode that is not found does not end the search: the resolver still gets its turn with
  // the same reading.
  if (reading.postcode)
    if (const auto found =
            by_postcode(*gazetteer, {reading.country.value_or(""), *reading.postcode}, base::fold_key(reading.name)))
      return named(*found);
  const GazetteerPlace* place = resolver.point_place(reading);
  if (place == nullptr) return std::nullopt;
  return named({place->lat, place->lon});
}

std::optional<Coordinates> place_coordinates(const PlaceResolver& resolver, const OverrideMap& overrides,
                                             std::string_view text) {
  const std::optional<PlacePoint> point = place_point(resolver, overrides, text);
  if (!point) return std::nullopt;
  return point->at;
}

std::optional<Coordinates> place_coordinates(const Gazetteer* gazetteer, const OverrideMap& overrides,
                                             std::string_view text) {
  return place_coordinates(PlaceResolver(gazetteer), overrides, text);
}

std::string written_town(std::string_view text) {
  const std::string printed = gedcom::printed_place(text);
  std::string_view first = std::string_view(printed).substr(0, printed.find(','));
  // Cuts the leading digits: "1011 Amsterdam" has its first other character at position 4, and the
  // trim then removes the space. A part such as "1011" has none, and substr would throw for npos,
  // so that case is handled apart and gives an empty name.
  const std::size_t digits = first.find_first_not_of("0123456789");
  first = digits == std::string_view::npos ? std::string_view{} : first.substr(digits);
  return std::string(gedcom::trim_unicode(first));
}

}  // namespace virelda::places
