#include "places/suggestions.hpp"

#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_set>

#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "places/canonical_names.hpp"
#include "places/fold_key.hpp"

namespace virelda::places {

namespace {

constexpr std::size_t kPrefixKeys = 400;
constexpr std::size_t kShortestFuzzyKey = 4;
constexpr std::size_t kLengthSlack = 2;
constexpr std::size_t kMaxEdits = 2;
constexpr std::size_t kFuzzyKept = 20;
constexpr std::array<std::string_view, 3> kHomeCountries = {"BELGIUM", "FRANCE", "NETHERLANDS"};

struct Candidate {
  bool exact = false;
  std::size_t index = 0;
  std::size_t edits = 0;  // of a near miss
};

// The Levenshtein distance over characters, with two rows.
std::size_t edit_distance(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

const PlacePositions* places_named(const Gazetteer& gazetteer, const std::string& key) {
  const auto found = gazetteer.by_name.find(key);
  return found == gazetteer.by_name.end() ? nullptr : &found->second;
}

// The places of the name that the reading admits.
void add_exact_candidates(const Gazetteer& gazetteer, const std::string& key, const PlaceReading& reading,
                          std::vector<Candidate>& out) {
  if (const auto* list = places_named(gazetteer, key))
    for (const std::size_t index : *list)
      if (country_fit(reading, gazetteer.places[index]) != CountryFit::outside) out.push_back({true, index});
}

// Longer names that begin with the key, read from the sorted names.
void add_prefix_candidates(const Gazetteer& gazetteer, const std::string& key, const PlaceReading& reading,
                           std::vector<Candidate>& out) {
  auto it = std::lower_bound(gazetteer.names.begin(), gazetteer.names.end(), key);
  for (std::size_t read = 0; read < kPrefixKeys && it != gazetteer.names.end(); ++read, ++it) {
    if (!it->starts_with(key)) break;
    if (*it == key) continue;
    if (const auto* list = places_named(gazetteer, *it))
      for (const std::size_t index : *list)
        if (country_fit(reading, gazetteer.places[index]) != CountryFit::outside) out.push_back({false, index});
  }
}

// Names within two edits that share the first letter, in the admitted
// countries: the one the reading names, else the hinted one, else the home
// countries. The names of one first byte lie together in the sorted list, so
// only those are read.
void add_fuzzy_candidates(const Gazetteer& gazetteer, const std::string& key, const PlaceReading& reading,
                          const std::optional<std::string>& hint, std::vector<Candidate>& out) {
  const auto admitted = [&](const GazetteerPlace& place) {
    if (reading.country) return country_fit(reading, place) != CountryFit::outside;
    if (hint) return place.parts.country == *hint;
    return std::find(kHomeCountries.begin(), kHomeCountries.end(), place.parts.country) != kHomeCountries.end();
  };
  const std::vector<char32_t> wanted = base::code_points(key);
  struct Match {
    std::size_t distance;
    std::size_t index;
  };
  std::vector<Match> matches;
  const std::string first(1, key.front());
  for (auto it = std::lower_bound(gazetteer.names.begin(), gazetteer.names.end(), first);
       it != gazetteer.names.end() && !it->empty() && it->front() == key.front(); ++it) {
    const std::size_t longer = std::max(it->size(), key.size());
    const std::size_t shorter = std::min(it->size(), key.size());
    if (longer - shorter > kLengthSlack) continue;
    const std::size_t distance = edit_distance(base::code_points(*it), wanted);
    if (distance > kMaxEdits) continue;
    if (const auto* list = places_named(gazetteer, *it))
      for (const std::size_t index : *list)
        if (admitted(gazetteer.places[index])) matches.push_back({distance, index});
  }
  std::stable_sort(matches.begin(), matches.end(), [&](const Match& a, const Match& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return gazetteer.places[a.index].population > gazetteer.places[b.index].population;
  });
  if (matches.size() > kFuzzyKept) matches.resize(kFuzzyKept);
  for (const Match& match : matches) out.push_back({false, match.index, match.distance});
}

int country_rank(std::string_view country, const std::optional<std::string>& hint) {
  if (hint && country == *hint) return 0;
  if (country == "BELGIUM") return 1;
  if (country == "FRANCE" || country == "NETHERLANDS") return 2;
  return 3;
}

// The present place of a former name: combined before single, then the larger
// population; among equals the later one.
const GazetteerPlace* former_name_place(const Gazetteer& gazetteer, const NameRow& row) {
  const auto* list = places_named(gazetteer, fold_key(row.present));
  if (list == nullptr) return nullptr;
  const GazetteerPlace* best = nullptr;
  for (const std::size_t index : *list) {
    const GazetteerPlace& place = gazetteer.places[index];
    if (place.parts.country != row.country) continue;
    if (best == nullptr || std::pair(place.combined, place.population) >= std::pair(best->combined, best->population))
      best = &place;
  }
  return best;
}

}  // namespace

std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, std::string_view query,
                                     const std::optional<std::string>& hint, std::size_t limit) {
  PlaceReading reading = read_place(&gazetteer, query);
  if (reading.country_only) {
    reading = PlaceReading();
    reading.name = gedcom::trim_unicode(query);
  }
  return suggest_places(gazetteer, reading, hint, limit);
}

std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, const PlaceReading& reading,
                                     const std::optional<std::string>& hint, std::size_t limit) {
  std::string key = fold_key(reading.name);
  if (key.empty()) return {};
  // The named country binds; a hint only ranks its country first.
  std::optional<std::string> wanted = reading.country ? reading.country : hint;
  if (const NameRow* exonym = find_name_row(exonyms(), key);
      exonym != nullptr && (!reading.country || *reading.country == exonym->country)) {
    key = fold_key(exonym->present);
    if (!wanted) wanted = std::string(exonym->country);
  }
  const NameRow* former = find_name_row(former_names(), key);
  if (former != nullptr && reading.country && *reading.country != former->country) former = nullptr;
  if (wanted) wanted = base::to_upper(*wanted);

  std::vector<Candidate> candidates;
  add_exact_candidates(gazetteer, key, reading, candidates);
  add_prefix_candidates(gazetteer, key, reading, candidates);
  if (candidates.empty() && key.size() >= kShortestFuzzyKey)
    add_fuzzy_candidates(gazetteer, key, reading, wanted, candidates);

  const auto rank = [&](const Candidate& c) {
    const GazetteerPlace& place = gazetteer.places[c.index];
    return std::tuple(!c.exact, c.edits, country_rank(place.parts.country, wanted), !place.parts.postcode.has_value(),
                      -static_cast<std::int64_t>(place.population));
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });

  std::vector<PlaceRow> rows;
  std::unordered_set<std::string> seen;
  if (former != nullptr) {
    if (const GazetteerPlace* place = former_name_place(gazetteer, *former)) {
      PlaceRow row = place_row(*place, true);
      row.former = reading.name;
      seen.insert(row.canonical);
      rows.push_back(std::move(row));
    }
  }
  for (const Candidate& candidate : candidates) {
    if (rows.size() >= limit) break;
    PlaceRow row = place_row(gazetteer.places[candidate.index], candidate.exact);
    if (!seen.insert(row.canonical).second) continue;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace virelda::places
