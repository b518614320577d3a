#include "places/place_matching.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "gedcom/node.hpp"
#include "places/canonical_names.hpp"
#include "places/fold_key.hpp"
#include "places/place_reading.hpp"

namespace virelda::places {

namespace {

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
        found->second, name_key, [&](std::size_t i) { return fold_key(gazetteer.places[i].parts.name); });
    return Coordinates{gazetteer.places[index].lat, gazetteer.places[index].lon};
  }
  if (const auto found = gazetteer.postcode_points.find(key);
      found != gazetteer.postcode_points.end() && !found->second.empty()) {
    const PostcodePoint& point = same_name_or_first(
        found->second, name_key, [](const PostcodePoint& p) -> std::string_view { return p.name_key; });
    return Coordinates{point.lat, point.lon};
  }
  return std::nullopt;
}

// The place of that name that the reading admits, in `country` when one is
// given: those inside the named country first, then those of a region written
// like it. Among them a place with a postcode before one without, then the
// larger population; among equals the later one.
std::optional<Coordinates> by_name(const Gazetteer& gazetteer, std::string_view name_key, const PlaceReading& reading,
                                   std::optional<std::string_view> country) {
  const auto found = gazetteer.by_name.find(name_key);
  if (found == gazetteer.by_name.end()) return std::nullopt;
  const auto rank = [](const GazetteerPlace& p) { return std::pair(p.parts.postcode.has_value(), p.population); };
  for (const CountryFit fit : {CountryFit::inside, CountryFit::region}) {
    const GazetteerPlace* choice = nullptr;
    for (const std::size_t index : found->second) {
      const GazetteerPlace& place = gazetteer.places[index];
      if (country && place.parts.country != *country) continue;
      if (country_fit(reading, place) != fit) continue;
      if (choice == nullptr || rank(place) >= rank(*choice)) choice = &place;
    }
    if (choice != nullptr) return Coordinates{choice->lat, choice->lon};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Coordinates> place_coordinates(const Gazetteer* gazetteer, const OverrideMap& overrides,
                                             std::string_view text) {
  if (const auto own = overrides.find(gedcom::trim_unicode(text)); own != overrides.end()) return own->second;
  if (gazetteer == nullptr) return std::nullopt;
  const PlaceReading reading = read_place(gazetteer, text);
  if (reading.country_only) return std::nullopt;
  const std::string name_key = fold_key(reading.name);
  if (reading.postcode)
    if (const auto found = by_postcode(*gazetteer, {reading.country.value_or(""), *reading.postcode}, name_key))
      return found;
  if (const auto found = by_name(*gazetteer, name_key, reading, std::nullopt)) return found;
  // A foreign or former name, in the country of its present name.
  for (const auto table : {exonyms(), former_names()}) {
    const NameRow* row = find_name_row(table, name_key);
    if (row == nullptr || (reading.country && *reading.country != row->country)) continue;
    if (const auto found = by_name(*gazetteer, fold_key(row->present), reading, row->country)) return found;
  }
  return std::nullopt;
}

}  // namespace virelda::places
