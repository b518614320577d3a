#include "places/place_resolver.hpp"

#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "base/utf8.hpp"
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
  std::size_t index = 0;
  bool exact = false;
  std::size_t edits = 0;  // of a near miss
  bool former = false;    // the present place of a former name
  bool namesake = false;  // named like the present place of a foreign name, in another country
};

// What one reading asks the gazetteer.
struct Search {
  const Gazetteer& gazetteer;
  const PlaceReading& reading;
  std::string key;                       // the name key of the town
  const NameRow* exonym = nullptr;       // a Dutch or other foreign name of the town, in a country admitted
  const NameRow* former = nullptr;       // a former name of the town, in a country admitted
  std::optional<std::string> first;      // the country ranked first
  std::optional<std::string_view> name;  // the country of the foreign or former name, ranked next

  [[nodiscard]] bool admits(const GazetteerPlace& place) const {
    return country_fit(reading, place) != CountryFit::outside && in_named_region(reading, place);
  }
  [[nodiscard]] bool binds() const { return reading.country.has_value() || !reading.regions.empty(); }
};

// A name row counts only in the country the text names, when it names one.
const NameRow* admitted_row(std::span<const NameRow> table, const std::string& key, const PlaceReading& reading) {
  const NameRow* row = find_name_row(table, key);
  return row != nullptr && (!reading.country || *reading.country == row->country) ? row : nullptr;
}

Search make_search(const Gazetteer& gazetteer, const PlaceReading& reading, const std::optional<std::string>& hint,
                   const std::optional<std::string>& home) {
  Search search{gazetteer, reading, fold_key(reading.name), nullptr, nullptr, std::nullopt, std::nullopt};
  search.exonym = admitted_row(exonyms(), search.key, reading);
  search.former = admitted_row(former_names(), search.key, reading);
  if (reading.country)
    search.first = reading.country;
  else if (hint)
    search.first = base::to_upper(*hint);
  else
    search.first = home;
  if (search.exonym != nullptr)
    search.name = search.exonym->country;
  else if (search.former != nullptr)
    search.name = search.former->country;
  return search;
}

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

const PlacePositions* places_named(const Gazetteer& gazetteer, std::string_view key) {
  const auto found = gazetteer.by_name.find(key);
  return found == gazetteer.by_name.end() ? nullptr : &found->second;
}

void add_named(const Search& search, std::string_view key, bool exact, std::vector<Candidate>& out) {
  if (const auto* list = places_named(search.gazetteer, key))
    for (const std::size_t index : *list)
      if (search.admits(search.gazetteer.places[index])) out.push_back({index, exact, 0, false, false});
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

// The places of the name itself, of the present name of a foreign name, and
// the present place of a former name.
void add_exact_candidates(const Search& search, std::vector<Candidate>& out) {
  add_named(search, search.key, true, out);
  if (search.exonym != nullptr) {
    const auto own = static_cast<std::ptrdiff_t>(out.size());
    add_named(search, fold_key(search.exonym->present), true, out);
    // A place listed under both names once.
    out.erase(std::remove_if(out.begin() + own, out.end(),
                             [&](const Candidate& c) {
                               return std::any_of(out.begin(), out.begin() + own,
                                                  [&](const Candidate& o) { return o.index == c.index; });
                             }),
              out.end());
    for (auto it = out.begin() + own; it != out.end(); ++it)
      it->namesake = search.gazetteer.places[it->index].parts.country != search.exonym->country;
  }
  if (search.former != nullptr)
    if (const GazetteerPlace* place = former_name_place(search.gazetteer, *search.former);
        place != nullptr && search.admits(*place))
      out.push_back({static_cast<std::size_t>(place - search.gazetteer.places.data()), true, 0, true, false});
}

// Longer names that begin with the key, read from the sorted names.
void add_prefix_candidates(const Search& search, std::string_view key, std::vector<Candidate>& out) {
  const std::vector<std::string>& names = search.gazetteer.names;
  auto it = std::lower_bound(names.begin(), names.end(), key);
  for (std::size_t read = 0; read < kPrefixKeys && it != names.end(); ++read, ++it) {
    if (!it->starts_with(key)) break;
    if (*it != key) add_named(search, *it, false, out);
  }
}

// Names within two edits that share the first letter. A text that names a
// country or region gets them only from there, and one with a hint only from
// the hinted country. Any other gets them from the tree's own country and
// that of its foreign or former name, and a bare name ("Ostende") from the
// home countries too: a text with parts that name no country or region we
// know ("Bequia, West Indies") is not guessed at there. The names of one
// first byte lie together in the sorted list, so only those are read.
void add_fuzzy_candidates(const Search& search, const std::optional<std::string>& hint, std::vector<Candidate>& out) {
  const Gazetteer& gazetteer = search.gazetteer;
  const std::string& key = search.key;
  const bool bare = search.reading.region.empty();
  const auto admitted = [&](const GazetteerPlace& place) {
    const std::string& country = place.parts.country;
    if (search.binds()) return search.admits(place);
    if (hint) return search.first && country == *search.first;
    return (search.first && country == *search.first) || (search.name && country == *search.name) ||
           (bare && std::find(kHomeCountries.begin(), kHomeCountries.end(), country) != kHomeCountries.end());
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
  for (const Match& match : matches) out.push_back({match.index, false, match.distance, false, false});
}

// Belgium, then France and the Netherlands, then the rest.
int home_rank(std::string_view country) {
  if (country == "BELGIUM") return 0;
  if (country == "FRANCE" || country == "NETHERLANDS") return 1;
  return 2;
}

// Exact before not, fewer edits first, then the country ranked first, then
// that of a foreign or former name, then places of the name itself before
// namesakes abroad of a foreign name's present place ("Bergen" is Mons in
// Belgium, not Mons in France), then a former name's present place, then the
// home countries; then a place with a postcode, then the larger population.
// Equals keep the order they were found in.
auto rank_of(const Search& search, const Candidate& c) {
  const GazetteerPlace& place = search.gazetteer.places[c.index];
  const std::string& country = place.parts.country;
  const int tier = search.first && country == *search.first ? 0 : search.name && country == *search.name ? 1 : 2;
  return std::tuple(!c.exact, c.edits, tier, c.namesake, !c.former, home_rank(country),
                    !place.parts.postcode.has_value(), -static_cast<std::int64_t>(place.population));
}

std::vector<Candidate> ranked(const Search& search, std::vector<Candidate> candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const Candidate& a, const Candidate& b) { return rank_of(search, a) < rank_of(search, b); });
  return candidates;
}

}  // namespace

PlaceResolver::PlaceResolver(const Gazetteer* gazetteer, std::optional<std::string> home_country)
    : gazetteer_(gazetteer), home_country_(std::move(home_country)) {}

std::vector<PlaceRow> PlaceResolver::rows(const PlaceReading& reading, std::size_t limit,
                                          const std::optional<std::string>& hint) const {
  if (gazetteer_ == nullptr || reading.names_no_town()) return {};
  const Search search = make_search(*gazetteer_, reading, hint, home_country_);
  if (search.key.empty()) return {};
  std::vector<Candidate> candidates;
  add_exact_candidates(search, candidates);
  add_prefix_candidates(search, search.key, candidates);
  if (search.exonym != nullptr) add_prefix_candidates(search, fold_key(search.exonym->present), candidates);
  if (candidates.empty() && search.key.size() >= kShortestFuzzyKey) add_fuzzy_candidates(search, hint, candidates);

  std::vector<PlaceRow> out;
  std::unordered_set<std::string> seen;
  for (const Candidate& candidate : ranked(search, std::move(candidates))) {
    if (out.size() >= limit) break;
    PlaceRow row = place_row(gazetteer_->places[candidate.index], candidate.exact);
    if (candidate.former) row.former = reading.name;
    if (!seen.insert(row.canonical).second) continue;
    out.push_back(std::move(row));
  }
  return out;
}

const GazetteerPlace* PlaceResolver::exact_place(const PlaceReading& reading) const {
  if (gazetteer_ == nullptr || reading.names_no_town()) return nullptr;
  const Search search = make_search(*gazetteer_, reading, std::nullopt, home_country_);
  if (search.key.empty()) return nullptr;
  std::vector<Candidate> candidates;
  add_exact_candidates(search, candidates);
  // The first of the best, as the stable sort of `rows` leaves it.
  const auto best = std::min_element(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
    return rank_of(search, a) < rank_of(search, b);
  });
  return best == candidates.end() ? nullptr : &gazetteer_->places[best->index];
}

std::optional<std::string> PlaceResolver::evident_country(const PlaceReading& reading) const {
  if (reading.country) return reading.country;
  const auto one_country = [](auto begin, auto end, auto country_of) -> std::optional<std::string> {
    if (begin == end) return std::nullopt;
    const std::string& first = country_of(*begin);
    if (!std::all_of(begin, end, [&](const auto& item) { return country_of(item) == first; })) return std::nullopt;
    return first;
  };
  if (!reading.regions.empty())
    return one_country(reading.regions.begin(), reading.regions.end(),
                       [](const Region& region) -> const std::string& { return region.country; });
  if (gazetteer_ == nullptr || reading.names_no_town()) return std::nullopt;
  const Search search = make_search(*gazetteer_, reading, std::nullopt, std::nullopt);
  if (search.key.empty()) return std::nullopt;
  std::vector<Candidate> candidates;
  add_exact_candidates(search, candidates);
  return one_country(candidates.begin(), candidates.end(), [&](const Candidate& c) -> const std::string& {
    return gazetteer_->places[c.index].parts.country;
  });
}

}  // namespace virelda::places
