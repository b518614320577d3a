#include "places/canonical_names.hpp"

#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/fold_key.hpp"
#include "gedcom/node.hpp"
#include "gedcom/place_text.hpp"
#include "places/country_words.hpp"
#include "places/place_reading.hpp"

namespace virelda::places {

namespace {

std::string_view normalised_country(std::string_view country) {
  if (country == "CZECHIA") return "CZECH REPUBLIC";
  if (country == "THE NETHERLANDS") return "NETHERLANDS";
  return country;
}

int country_rank(std::string_view country) {
  if (country == "BELGIUM") return 0;
  if (country == "FRANCE" || country == "NETHERLANDS" || country == "THE NETHERLANDS") return 1;
  return 2;
}

struct KeyCandidate {
  std::string name_key;
  std::optional<std::string> country;
};

// The best place of that name (and country, when one is wanted): the smaller
// country rank, then a combined town, then the larger population; among
// equals the earliest.
const GazetteerPlace* choose_place(const Gazetteer& gazetteer, const KeyCandidate& candidate) {
  const auto found = gazetteer.by_name.find(candidate.name_key);
  if (found == gazetteer.by_name.end()) return nullptr;
  // An empty text when no country is wanted (gcc cannot see that an optional
  // is set where it is read, and warns).
  const bool any_country = !candidate.country;
  const std::string_view wanted = any_country ? std::string_view() : normalised_country(*candidate.country);
  const GazetteerPlace* choice = nullptr;
  for (const std::size_t index : found->second) {
    const GazetteerPlace& place = gazetteer.places[index];
    if (!any_country && normalised_country(place.parts.country) != wanted) continue;
    const auto rank = [](const GazetteerPlace& p) {
      return std::tuple(country_rank(p.parts.country), !p.combined, -static_cast<std::int64_t>(p.population));
    };
    if (choice == nullptr || rank(place) < rank(*choice)) choice = &place;
  }
  return choice;
}

std::string joined_key(std::string_view name, std::string_view country) {
  return base::fold_key(name) + "|" + base::fold_key(country);
}

struct CanonicalState {
  std::mutex memo_mutex;
  std::unordered_map<std::string, std::string> memo;
  std::once_flag gazetteer_once;
  const Gazetteer* gazetteer = nullptr;
};

CanonicalState& canonical_state() {
  static CanonicalState state;
  return state;
}

}  // namespace

std::string compute_place_key(const Gazetteer* gazetteer, std::string_view text) {
  const std::string_view trimmed = gedcom::trim_unicode(text);
  if (trimmed.empty()) return {};
  const gedcom::PlaceParts parts = gedcom::split_place(trimmed);
  // A country written in another language counts as the country it names.
  const std::string country = country_of_part(parts.country);
  std::string fallback = joined_key(parts.name, country);
  if (base::fold_key(parts.name).empty()) return base::fold_key(trimmed);
  const PlaceReading reading = read_place(gazetteer, trimmed);
  // A text that names only a country or a region names no town: like a text without a
  // name, it is its whole text folded.
  if (reading.names_no_town()) return base::fold_key(trimmed);
  if (gazetteer == nullptr) return fallback;

  const std::string query_key = base::fold_key(reading.name);
  std::optional<std::string> wanted = reading.country;
  if (!wanted && !country.empty()) wanted = country;
  if (query_key.empty()) return fallback;

  std::vector<KeyCandidate> candidates{{query_key, wanted}};
  for (const auto table : {exonyms(), former_names()})
    if (const NameRow* row = find_name_row(table, query_key))
      candidates.push_back({base::fold_key(row->present), wanted ? wanted : std::optional(std::string(row->country))});
  for (const KeyCandidate& candidate : candidates)
    if (const GazetteerPlace* place = choose_place(*gazetteer, candidate))
      return joined_key(place->parts.name, place->parts.country);
  return fallback;
}

void set_canonical_gazetteer(const Gazetteer* gazetteer) {
  CanonicalState& state = canonical_state();
  std::call_once(state.gazetteer_once, [&] { state.gazetteer = gazetteer; });
}

std::string canonical_place_name(std::string_view text) {
  const std::string_view trimmed = gedcom::trim_unicode(text);
  if (trimmed.empty()) return {};
  CanonicalState& state = canonical_state();
  {
    const std::lock_guard lock(state.memo_mutex);
    if (const auto found = state.memo.find(std::string(trimmed)); found != state.memo.end()) return found->second;
  }
  std::call_once(state.gazetteer_once, [&] { state.gazetteer = geo_data_dir({}); });
  std::string key = compute_place_key(state.gazetteer, trimmed);
  const std::lock_guard lock(state.memo_mutex);
  state.memo.insert_or_assign(std::string(trimmed), key);
  return key;
}

}  // namespace virelda::places
