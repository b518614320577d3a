#include "places/place_reading.hpp"

#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "gedcom/place_text.hpp"
#include "places/country_words.hpp"
#include "places/fold_key.hpp"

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

}  // namespace

PlaceQuery place_query(std::string_view text) { return read_query(text, nullptr); }

PlaceReading read_place(const Gazetteer* gazetteer, std::string_view text) {
  PlaceReading reading;
  gedcom::PlaceParts parts = gedcom::split_place(text);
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
  const PlaceQuery query = read_query(parts.name, gazetteer);
  reading.name = query.query;
  if (!reading.country && query.country) reading.country = std::string(*query.country);
  reading.postcode = std::move(parts.postcode);
  reading.country_only = reading.name.empty() && reading.country && !reading.postcode;
  return reading;
}

CountryFit country_fit(const PlaceReading& reading, const GazetteerPlace& place) {
  if (!reading.country || place.parts.country == *reading.country) return CountryFit::inside;
  if (!reading.country_part.empty() && fold_key(place.parts.region) == fold_key(reading.country_part))
    return CountryFit::region;
  return CountryFit::outside;
}

}  // namespace virelda::places
