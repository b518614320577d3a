#include "places/place_reading.hpp"

#include <algorithm>
#include <cstdint>

#include "base/ascii_case.hpp"
#include "base/fold_key.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "gedcom/place_text.hpp"
#include "places/country_words.hpp"
#include "places/region_codes.hpp"

namespace virelda::places {

namespace {

std::string_view trim(std::string_view text) { return gedcom::trim_unicode(text); }

std::string_view strip_trailing(std::string_view text, std::string_view chars) {
  while (!text.empty() && chars.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  return text;
}

// The words of the text joined by single blanks.
std::string collapse_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  bool blank_pending = false;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = base::next_code_point(text, pos);
    if (base::is_unicode_space(c)) {
      blank_pending = !out.empty();
      continue;
    }
    if (blank_pending) out.push_back(' ');
    blank_pending = false;
    out.append(text.substr(start, pos - start));
  }
  return out;
}

// Removes every bracketed remark; the first one that names a country names the country.
std::string strip_brackets(std::string text, const Gazetteer* gazetteer, std::optional<std::string_view>& country) {
  for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(')) {
    const std::size_t close = text.find(')', open + 1);
    const std::size_t inner_end = close == std::string::npos ? text.size() : close;
    const std::string_view inner =
        strip_trailing(trim(std::string_view(text).substr(open + 1, inner_end - open - 1)), ";.");
    if (!country) country = named_country(gazetteer, inner);
    text.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    text = std::string(trim(text));
  }
  return text;
}

// Cuts a country word after the last "-", "," or blank, trying them in that order.
std::string_view strip_country_word(std::string_view text, std::optional<std::string_view>& country) {
  for (const char separator : {'-', ',', ' '}) {
    const std::size_t at = text.rfind(separator);
    if (at == std::string_view::npos) continue;
    const auto found = country_for_trailing_word(text.substr(at + 1));
    if (!found) continue;
    if (!country) country = found;
    return trim(text.substr(0, at));
  }
  return text;
}

// place_query, with the gazetteer's spellings of countries known in brackets too.
PlaceQuery read_query(std::string_view text, const Gazetteer* gazetteer) {
  std::optional<std::string_view> country;
  std::string stripped(trim(strip_trailing(trim(text), "?")));
  stripped = strip_brackets(std::move(stripped), gazetteer, country);
  const std::string_view rest = strip_country_word(stripped, country);
  return {collapse_spaces(rest), country};
}

// "County Cork", "Co. Durham": the county's own name, when the part is written so.
std::optional<std::string_view> county_written_out(std::string_view part) {
  for (const std::string_view prefix : {"County ", "Co. ", "Co "})
    if (part.size() > prefix.size() && base::ascii_equal_ignoring_case(part.substr(0, prefix.size()), prefix))
      return trim(part.substr(prefix.size()));
  return std::nullopt;
}

// The regions a part of a text names, by the name the places give them or by
// an abbreviation, within the country the text names when it names one.
std::vector<Region> regions_named(const Gazetteer& gazetteer, std::string_view part,
                                  const std::optional<std::string>& country) {
  std::vector<Region> out;
  const auto add_regions = [&](std::string_view name, std::optional<std::string_view> only_in, bool counties_only) {
    const auto found = gazetteer.regions.find(base::fold_key(name));
    if (found == gazetteer.regions.end()) return;
    for (const Region& region : found->second) {
      if ((country && region.country != *country) || (only_in && region.country != *only_in)) continue;
      if (counties_only && !region.is_county()) continue;
      if (std::find(out.begin(), out.end(), region) == out.end()) out.push_back(region);
    }
  };
  add_regions(part, std::nullopt, false);
  if (const auto code = region_for_code(part)) add_regions(code->region, code->country, false);
  if (const auto county = county_written_out(part); county && out.empty()) {
    add_regions(*county, std::nullopt, true);
    if (const auto code = region_for_code(*county)) add_regions(code->region, code->country, true);
  }
  return out;
}

// The parts between the town and the country, in order.
std::vector<std::string_view> region_parts(std::string_view region) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= region.size();) {
    const std::size_t comma = std::min(region.find(',', start), region.size());
    if (const std::string_view part = trim(region.substr(start, comma - start)); !part.empty()) parts.push_back(part);
    start = comma + 1;
  }
  return parts;
}

// A city this large named like a region of its country is what a text of
// that name means, though it lies outside the region: a capital in a
// district of its own ("Buenos Aires", "Washington", "Sofia").
constexpr std::uint32_t kCityOverRegion = 100000;

// Whether a part that names one of these regions, where the town stands, is
// a town all the same: one of them holds a place of that name ("Utrecht" in
// Utrecht, "New York" in New York), or their country has a large city of it.
bool names_a_town(const Gazetteer& gazetteer, const std::vector<Region>& regions, std::string_view name) {
  const auto found = gazetteer.by_name.find(base::fold_key(name));
  if (found == gazetteer.by_name.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [&](std::size_t index) {
    const GazetteerPlace& place = gazetteer.places[index];
    return std::any_of(regions.begin(), regions.end(), [&](const Region& region) {
      return lies_in(region, place) || (place.parts.country == region.country && place.population >= kCityOverRegion);
    });
  });
}

// The regions of the text: those of its last part that names one. A town's
// own part names a region, and the text then no town, when it is an
// abbreviation (", NY, USA"), when it comes after empty parts (", , , Texas"),
// or when it is the full name of a region of the country the text names and
// no town ("Virginia, USA"; but "Utrecht, Nederland" and "Buenos Aires,
// Argentina" name their towns).
void read_regions(const Gazetteer& gazetteer, const gedcom::PlaceParts& parts, bool town_left_empty,
                  PlaceReading& reading) {
  // The part nearest the country is the widest: a first-level region when any is.
  const std::vector<std::string_view> between = region_parts(reading.region);
  std::size_t named = between.size();  // the part that names the regions
  while (named > 0 && reading.regions.empty())
    reading.regions = regions_named(gazetteer, between[--named], reading.country);
  if (parts.postcode) return;
  // Counties, or no region at all, may follow a town written after the
  // first; a state or province follows a county.
  const bool counties = std::all_of(reading.regions.begin(), reading.regions.end(),
                                    [](const Region& region) { return region.is_county(); });
  const std::size_t later = reading.regions.empty() ? between.size() : named;
  if (counties && later > 0 && regions_named(gazetteer, between[later - 1], reading.country).empty()) {
    reading.later_town = std::string(between[later - 1]);
    for (std::size_t i = 0; i + 1 < later; ++i) reading.earlier_parts.emplace_back(between[i]);
  }
  const bool by_full_name = !town_left_empty && !region_for_code(parts.name);
  if (by_full_name && (!reading.country || !reading.regions.empty())) return;
  std::vector<Region> own = regions_named(gazetteer, parts.name, reading.country);
  if (own.empty() || (by_full_name && names_a_town(gazetteer, own, parts.name))) return;
  reading.region_only = true;
  if (reading.regions.empty()) reading.regions = std::move(own);
}

}  // namespace

PlaceQuery place_query(std::string_view text) { return read_query(text, nullptr); }

PlaceReading read_place(const Gazetteer* gazetteer, std::string_view text) {
  PlaceReading reading;
  gedcom::PlaceParts parts = gedcom::split_place(text);
  const bool town_left_empty = trim(text).starts_with(',');
  if (parts.country.empty() && !parts.postcode) {
    if (const auto country = named_country(gazetteer, parts.name)) {
      reading.country = std::string(*country);
      reading.country_only = true;
      return reading;
    }
  }
  reading.region = parts.region;
  if (const auto country = parts.country.empty() ? std::nullopt : named_country(gazetteer, parts.country)) {
    reading.country = std::string(*country);
    reading.country_part = parts.country;
    // The splitter takes a postcode only before a country written in English:
    // read it again under the country named.
    if (!parts.postcode && *country != base::to_upper(parts.country)) {
      gedcom::PlaceParts again = gedcom::split_place(parts.name + ", " + std::string(*country));
      parts.postcode = std::move(again.postcode);
      parts.name = std::move(again.name);
    }
  } else if (!parts.country.empty()) {
    // A last part that names no country belongs to the region ("London").
    reading.region += reading.region.empty() ? parts.country : ", " + parts.country;
  }
  if (gazetteer != nullptr) read_regions(*gazetteer, parts, town_left_empty, reading);
  if (reading.region_only) {
    reading.later_town.clear();
    reading.earlier_parts.clear();
    return reading;
  }
  const PlaceQuery query = read_query(parts.name, gazetteer);
  reading.name = query.query;
  if (!reading.later_town.empty()) reading.earlier_parts.insert(reading.earlier_parts.begin(), reading.name);
  if (!reading.country && query.country) reading.country = std::string(*query.country);
  reading.postcode = std::move(parts.postcode);
  reading.country_only = reading.name.empty() && reading.country && !reading.postcode;
  return reading;
}

CountryFit country_fit(const PlaceReading& reading, const GazetteerPlace& place) {
  if (!reading.country || place.parts.country == *reading.country) return CountryFit::inside;
  if (!reading.country_part.empty() && base::fold_key(place.parts.region) == base::fold_key(reading.country_part))
    return CountryFit::region;
  return CountryFit::outside;
}

bool in_named_region(const PlaceReading& reading, const GazetteerPlace& place) {
  if (reading.near && !(distance_km(reading.near->lat, reading.near->lon, place.lat, place.lon) < reading.near->km))
    return false;
  if (reading.regions.empty()) return true;
  return std::any_of(reading.regions.begin(), reading.regions.end(),
                     [&](const Region& region) { return lies_in(region, place); });
}

}  // namespace virelda::places
