#include "places/place_matching.hpp"

#include <algorithm>
#include <vector>

#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "gedcom/place_text.hpp"
#include "places/countries.hpp"
#include "places/fold_key.hpp"

namespace virelda::places {

namespace {

struct CountryWord {
  std::string_view word;
  std::string_view country;
};

constexpr CountryWord kCountryWords[] = {
    {"fr", kFrance},
    {"f", kFrance},
    {"france", kFrance},
    {"frankrijk", kFrance},
    {"frankryk", kFrance},
    {"nl", kNetherlands},
    {"nederland", kNetherlands},
    {"holland", kNetherlands},
    {"netherlands", kNetherlands},
    {"b", kBelgium},
    {"be", kBelgium},
    {"belgie", kBelgium},
    {"belgium", kBelgium},
    {"belgique", kBelgium},
    {"d", kGermany},
    {"de", kGermany},
    {"brd", kGermany},
    {"duitsland", kGermany},
    {"germany", kGermany},
    {"deutschland", kGermany},
    {"lux", "LUXEMBOURG"},
    {"luxemburg", "LUXEMBOURG"},
    {"luxembourg", "LUXEMBOURG"},
    {"oostenrijk", "AUSTRIA"},
    {"austria", "AUSTRIA"},
    {"a", "AUSTRIA"},
    {"italie", "ITALY"},
    {"italy", "ITALY"},
    {"italia", "ITALY"},
    {"spanje", "SPAIN"},
    {"spain", "SPAIN"},
    {"espana", "SPAIN"},
    {"zwitserland", "SWITZERLAND"},
    {"ch", "SWITZERLAND"},
    {"switzerland", "SWITZERLAND"},
    {"engeland", "UNITED KINGDOM"},
    {"england", "UNITED KINGDOM"},
    {"uk", "UNITED KINGDOM"},
    {"gb", "UNITED KINGDOM"},
    {"groot-brittannie", "UNITED KINGDOM"},
    {"usa", "UNITED STATES"},
    {"us", "UNITED STATES"},
    {"vs", "UNITED STATES"},
    {"verenigde staten", "UNITED STATES"},
    {"canada", "CANADA"},
    {"kanada", "CANADA"},
    {"congo", kCongo},
    {"kongo", kCongo},
    {"belg. kongo", kCongo},
    {"belgisch congo", kCongo},
    {"burundi", "BURUNDI"},
    {"nieuw zeeland", "NEW ZEALAND"},
    {"nieuw-zeeland", "NEW ZEALAND"},
    {"new zealand", "NEW ZEALAND"},
    {"estland", "ESTONIA"},
    {"roemenie", "ROMANIA"},
    {"kasachstan", "KAZAKHSTAN"},
    {"kazachstan", "KAZAKHSTAN"},
    {"argentinie", "ARGENTINA"},
    {"indonesie", "INDONESIA"},
    {"polen", "POLAND"},
    {"portugal", "PORTUGAL"},
    {"denemarken", "DENMARK"},
    {"zweden", "SWEDEN"},
    {"noorwegen", "NORWAY"},
    {"ierland", "IRELAND"},
    {"australie", "AUSTRALIA"},
};

struct FoldedWord {
  std::string key;
  std::string_view country;
};

// The words are folded once; folding cannot change which row a key finds.
const std::vector<FoldedWord>& folded_country_words() {
  static const std::vector<FoldedWord> words = [] {
    std::vector<FoldedWord> out;
    for (const CountryWord& row : kCountryWords) out.push_back({fold_key(row.word), row.country});
    return out;
  }();
  return words;
}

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

// Removes every bracketed remark; the first one that is a country word names the country.
std::string strip_brackets(std::string text, std::optional<std::string_view>& country) {
  for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(')) {
    const std::size_t close = text.find(')', open + 1);
    const std::size_t inner_end = close == std::string::npos ? text.size() : close;
    const std::string_view inner =
        strip_trailing(trim(std::string_view(text).substr(open + 1, inner_end - open - 1)), ";.");
    if (!country) country = country_for_word(inner);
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
    const auto found = country_for_word(text.substr(at + 1));
    if (!found) continue;
    if (!country) country = found;
    return trim(text.substr(0, at));
  }
  return text;
}

// The parts of a place text with the country in the gazetteer's form. A
// postcode is read as the named country writes them, also when the country
// was written in another language.
gedcom::PlaceParts split_with_country(std::string_view text) {
  gedcom::PlaceParts parts = gedcom::split_place(text);
  std::string country = country_of_part(parts.country);
  if (!parts.postcode && !country.empty() && country != base::to_upper(parts.country)) {
    gedcom::PlaceParts again = gedcom::split_place(parts.name + ", " + country);
    parts.postcode = std::move(again.postcode);
    parts.name = std::move(again.name);
  }
  parts.country = std::move(country);
  return parts;
}

template <class Entry, class KeyOf>
const Entry& same_name_or_first(const std::vector<Entry>& list, std::string_view name_key, KeyOf key_of) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return key_of(e) == name_key; });
  return found != list.end() ? *found : list.front();
}

std::optional<Coordinates> by_postcode(const Gazetteer& gazetteer, const gedcom::PlaceParts& parts,
                                       std::string_view name_key) {
  const CountryPostcode key{parts.country, *parts.postcode};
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

std::optional<Coordinates> by_name(const Gazetteer& gazetteer, std::string_view name_key, std::string_view country) {
  const auto found = gazetteer.by_name.find(name_key);
  if (found == gazetteer.by_name.end() || found->second.empty()) return std::nullopt;
  const PlacePositions list = found->second;
  auto considered = [&](std::size_t i) { return country.empty() || gazetteer.places[i].parts.country == country; };
  auto start = std::find_if(list.begin(), list.end(), considered);
  if (start == list.end()) start = list.begin();  // no place of that country: the first of the name
  const GazetteerPlace* choice = &gazetteer.places[*start];
  if (considered(*start)) {
    // A place with a postcode before one without, then the larger population;
    // among equals the later one.
    for (auto it = std::next(start); it != list.end(); ++it) {
      const GazetteerPlace& place = gazetteer.places[*it];
      if (!considered(*it)) continue;
      const auto rank = [](const GazetteerPlace& p) { return std::pair(p.parts.postcode.has_value(), p.population); };
      if (rank(place) >= rank(*choice)) choice = &place;
    }
  }
  return Coordinates{choice->lat, choice->lon};
}

}  // namespace

std::optional<std::string_view> country_for_word(std::string_view text) {
  const std::string key = fold_key(text);
  if (key.empty()) return std::nullopt;
  for (const FoldedWord& word : folded_country_words())
    if (word.key == key) return word.country;
  return std::nullopt;
}

std::string country_of_part(std::string_view part) {
  const std::string_view trimmed = trim(part);
  if (const auto country = country_for_word(trimmed)) return std::string(*country);
  return base::to_upper(trimmed);
}

PlaceQuery place_query(std::string_view text) {
  std::optional<std::string_view> country;
  std::string stripped(trim(strip_trailing(trim(text), "?")));
  stripped = strip_brackets(std::move(stripped), country);
  const std::string_view rest = strip_country_word(stripped, country);
  return {collapse_spaces(rest), country};
}

std::optional<Coordinates> place_coordinates(const Gazetteer* gazetteer, const OverrideMap& overrides,
                                             std::string_view text) {
  if (const auto own = overrides.find(trim(text)); own != overrides.end()) return own->second;
  if (gazetteer == nullptr) return std::nullopt;
  const gedcom::PlaceParts parts = split_with_country(text);
  const std::string name_key = fold_key(parts.name);
  if (parts.postcode)
    if (const auto found = by_postcode(*gazetteer, parts, name_key)) return found;
  return by_name(*gazetteer, name_key, parts.country);
}

}  // namespace virelda::places
