#include "places/place_resolver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "base/fold_key.hpp"
#include "base/utf8.hpp"
#include "places/canonical_names.hpp"

namespace virelda::places {

namespace {

constexpr std::size_t kPrefixKeys = 400;
constexpr std::size_t kShortestFuzzyKey = 4;
constexpr std::size_t kLengthSlack = 2;
constexpr std::size_t kMaxEdits = 2;
constexpr std::size_t kFuzzyKept = 20;
constexpr std::array<std::string_view, 3> kHomeCountries = {"BELGIUM", "FRANCE", "NETHERLANDS"};

// Whether the text names where the place lies: its country, its region or
// county, or a later town it lies in.
bool names_where(const PlaceReading& reading) {
  return reading.country.has_value() || !reading.regions.empty() || reading.near.has_value();
}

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
  std::string key;                                 // the name key of the town
  const NameRow* exonym = nullptr;                 // a Dutch or other foreign name of the town, in a country admitted
  const NameRow* former = nullptr;                 // a former name of the town, in a country admitted
  std::optional<std::string> first;                // the country ranked first
  std::optional<std::string_view> name;            // the country of the foreign or former name, ranked next
  const std::vector<std::string>* used = nullptr;  // the tree's countries, the most used first

  [[nodiscard]] bool admits(const GazetteerPlace& place) const {
    return country_fit(reading, place) != CountryFit::outside && in_named_region(reading, place);
  }
  [[nodiscard]] bool binds() const { return names_where(reading); }
};

// A name row counts only in the country the text names, when it names one.
const NameRow* admitted_row(std::span<const NameRow> table, const std::string& key, const PlaceReading& reading) {
  const NameRow* row = find_name_row(table, key);
  return row != nullptr && (!reading.country || *reading.country == row->country) ? row : nullptr;
}

Search make_search(const Gazetteer& gazetteer, const PlaceReading& reading, const std::optional<std::string>& hint,
                   const TreeCountries& tree) {
  const std::optional<std::string>& home = tree.home;
  Search search{gazetteer,    reading,   base::fold_key(reading.name), nullptr, nullptr, std::nullopt,
                std::nullopt, &tree.used};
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
  const auto* list = places_named(gazetteer, base::fold_key(row.present));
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
    add_named(search, base::fold_key(search.exonym->present), true, out);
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
// Belgium, not Mons in France), then a former name's present place. Abroad,
// a large city comes next, then the other countries the tree uses, the most
// used first, then the home countries; then a place with a postcode, then
// the larger population. Equals keep the order they were found in.
auto rank_of(const Search& search, const Candidate& c) {
  const GazetteerPlace& place = search.gazetteer.places[c.index];
  const std::string& country = place.parts.country;
  const int tier = search.first && country == *search.first ? 0 : search.name && country == *search.name ? 1 : 2;
  const bool small_abroad = tier == 2 && place.population < kUnmistakableCity;
  const std::vector<std::string>& used = *search.used;
  const auto used_rank = static_cast<std::size_t>(std::find(used.begin(), used.end(), country) - used.begin());
  return std::tuple(!c.exact, c.edits, tier, c.namesake, !c.former, small_abroad, used_rank, home_rank(country),
                    !place.parts.postcode.has_value(), -static_cast<std::int64_t>(place.population));
}

std::vector<Candidate> ranked(const Search& search, std::vector<Candidate> candidates) {
  // Each key once: the comparisons of the sort only compare them.
  using Key = decltype(rank_of(search, candidates.front()));
  std::vector<std::pair<Key, std::size_t>> keys;
  keys.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) keys.emplace_back(rank_of(search, candidates[i]), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Candidate> out;
  out.reserve(candidates.size());
  for (const auto& [key, i] : keys) out.push_back(candidates[i]);
  return out;
}

// The exact candidates of a reading, best first.
std::vector<Candidate> exact_candidates(const Search& search) {
  std::vector<Candidate> candidates;
  if (!search.key.empty()) add_exact_candidates(search, candidates);
  if (candidates.empty()) return candidates;
  return ranked(search, std::move(candidates));
}

// The places of one town: one country, closer than a town's width.
bool same_town(const GazetteerPlace& a, const GazetteerPlace& b) {
  return a.parts.country == b.parts.country && distance_km(a.lat, a.lon, b.lat, b.lon) < kSameTownKm;
}

// The first of these candidates, when all of them are that one town.
const GazetteerPlace* one_town(const Gazetteer& gazetteer, const std::vector<const Candidate*>& candidates) {
  if (candidates.empty()) return nullptr;
  const GazetteerPlace& first = gazetteer.places[candidates.front()->index];
  const bool one = std::all_of(candidates.begin(), candidates.end(),
                               [&](const Candidate* c) { return same_town(first, gazetteer.places[c->index]); });
  return one ? &first : nullptr;
}

// A place of the name that one could take for this large city: another town
// at least a tenth its size. Villages named after it (Paris in Texas,
// Copenhagen in New York) are not.
constexpr std::uint32_t kNamesakeShare = 10;

// The large city among these candidates that none of the others could be
// taken for.
const GazetteerPlace* unmistakable_city(const Gazetteer& gazetteer, const std::vector<const Candidate*>& candidates) {
  const auto largest =
      std::max_element(candidates.begin(), candidates.end(), [&](const Candidate* a, const Candidate* b) {
        return gazetteer.places[a->index].population < gazetteer.places[b->index].population;
      });
  if (largest == candidates.end()) return nullptr;
  const GazetteerPlace& city = gazetteer.places[(*largest)->index];
  if (city.population < kUnmistakableCity) return nullptr;
  const bool alone = std::all_of(candidates.begin(), candidates.end(), [&](const Candidate* c) {
    const GazetteerPlace& other = gazetteer.places[c->index];
    return same_town(city, other) || other.population < city.population / kNamesakeShare;
  });
  return alone ? &city : nullptr;
}

// How far from a town's point a place still lies inside it: a town's width,
// and for a large city more (25 km for one of nine million).
float town_reach_km(const GazetteerPlace& town) {
  return std::max(kSameTownKm, std::sqrt(static_cast<float>(town.population)) / 120.0f);
}

}  // namespace

PlaceResolver::PlaceResolver(const Gazetteer* gazetteer, std::optional<std::string> home_country)
    : gazetteer_(gazetteer) {
  if (home_country) countries_.used.push_back(*home_country);
  countries_.home = std::move(home_country);
}

PlaceResolver::PlaceResolver(const Gazetteer* gazetteer, TreeCountries countries)
    : gazetteer_(gazetteer), countries_(std::move(countries)) {}

PlaceReading PlaceResolver::read(std::string_view text) const {
  PlaceReading reading = read_place(gazetteer_, text);
  std::vector<std::string> earlier = std::exchange(reading.earlier_parts, {});
  const std::string later = std::exchange(reading.later_town, {});
  // Only a text that names its country or region has towns of that country
  // in its later parts; in one that names neither, a later part is as often
  // a province of old ("Domfront,Normandy").
  if (gazetteer_ == nullptr || later.empty() || reading.names_no_town() || !names_where(reading)) return reading;
  // The later part alone, with the country and regions of the text.
  PlaceReading wider = reading;
  wider.name = later;
  const GazetteerPlace* town = point_place(wider);
  if (town == nullptr) return reading;
  // The first earlier part that is a place inside it.
  wider.near = PlaceReading::Near{town->lat, town->lon, town_reach_km(*town)};
  for (std::string& part : earlier) {
    wider.name = std::move(part);
    if (!exact_candidates(make_search(*gazetteer_, wider, std::nullopt, countries_)).empty()) return wider;
  }
  // A town of its own that is larger stays: the later part is then a
  // district or region named like a village ("Mexico City, Distrito Federal,
  // Mexico").
  if (const GazetteerPlace* own = point_place(reading); own != nullptr && own->population > town->population)
    return reading;
  wider.name = later;
  wider.near.reset();
  return wider;
}

std::vector<PlaceRow> PlaceResolver::rows(const PlaceReading& reading, std::size_t limit,
                                          const std::optional<std::string>& hint) const {
  if (gazetteer_ == nullptr || reading.names_no_town()) return {};
  const Search search = make_search(*gazetteer_, reading, hint, countries_);
  if (search.key.empty()) return {};
  std::vector<Candidate> candidates;
  add_exact_candidates(search, candidates);
  add_prefix_candidates(search, search.key, candidates);
  if (search.exonym != nullptr) add_prefix_candidates(search, base::fold_key(search.exonym->present), candidates);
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
  const std::vector<Candidate> candidates =
      exact_candidates(make_search(*gazetteer_, reading, std::nullopt, countries_));
  return candidates.empty() ? nullptr : &gazetteer_->places[candidates.front().index];
}

const GazetteerPlace* PlaceResolver::certain_place(const PlaceReading& reading) const {
  if (gazetteer_ == nullptr || reading.names_no_town()) return nullptr;
  const Search search = make_search(*gazetteer_, reading, std::nullopt, countries_);
  const std::vector<Candidate> candidates = exact_candidates(search);
  std::vector<const Candidate*> all;
  all.reserve(candidates.size());
  for (const Candidate& c : candidates) all.push_back(&c);
  if (search.binds()) return one_town(*gazetteer_, all);
  // The places of one country, when it has any: that country decides. A
  // Dutch name ("Rijsel") names its country; a former one ("Batavia") may be
  // a town's name today, and stands with its namesakes.
  const std::optional<std::string_view> dutch_name_country =
      search.exonym != nullptr ? std::optional(search.exonym->country) : std::nullopt;
  for (const std::optional<std::string_view> country :
       {std::optional<std::string_view>(countries_.home), dutch_name_country}) {
    if (!country) continue;
    std::vector<const Candidate*> there;
    std::copy_if(all.begin(), all.end(), std::back_inserter(there),
                 [&](const Candidate* c) { return gazetteer_->places[c->index].parts.country == *country; });
    if (!there.empty()) return one_town(*gazetteer_, there);
  }
  // Abroad, only in a country the tree already uses: in a tree that never
  // went to Brazil, "Belem" is rather the palace by Lisbon than the city.
  const GazetteerPlace* city = unmistakable_city(*gazetteer_, all);
  const std::vector<std::string>& used = countries_.used;
  if (city == nullptr || used.empty() || std::find(used.begin(), used.end(), city->parts.country) != used.end())
    return city;
  return nullptr;
}

const GazetteerPlace* PlaceResolver::point_place(const PlaceReading& reading) const {
  return names_where(reading) ? exact_place(reading) : certain_place(reading);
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
  static const TreeCountries kNoTree;
  const Search search = make_search(*gazetteer_, reading, std::nullopt, kNoTree);
  if (search.key.empty()) return std::nullopt;
  std::vector<Candidate> candidates;
  add_exact_candidates(search, candidates);
  return one_country(candidates.begin(), candidates.end(), [&](const Candidate& c) -> const std::string& {
    return gazetteer_->places[c.index].parts.country;
  });
}

}  // namespace virelda::places
