/*
 * Ranks the countries that a tree's places evidently name by how often they are used, and picks
 * the home country from that ranking. The overload taking place counts does the work and the
 * others lead to it; the one taking a reading also remembers its last answer.
 */
#include "places/home_country.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "gedcom/place_text.hpp"
#include "places/place_resolver.hpp"

namespace virelda::places {

namespace {

// The last reading asked about, and its answer.
struct TreeCountriesMemo {
  std::mutex mutex;
  // Weak, so the memo does not keep an old reading alive. Once that reading is gone, lock() gives
  // null, so a new one at the same address is not mistaken for it.
  std::weak_ptr<const app::ReadSnapshot> reading;
  const Gazetteer* gazetteer = nullptr;
  TreeCountries countries;
};

TreeCountriesMemo& memo() {
  static TreeCountriesMemo shared;
  return shared;
}

}  // namespace

TreeCountries tree_countries(const Gazetteer* gazetteer, const std::map<std::string, std::size_t>& place_counts) {
  if (gazetteer == nullptr) return {};
  const PlaceResolver resolver(gazetteer);
  std::unordered_map<std::string, std::size_t> uses;
  for (const auto& [text, count] : place_counts)
    if (std::optional<std::string> country = resolver.evident_country(read_place(gazetteer, text)))
      uses[std::move(*country)] += count;
  std::vector<std::pair<std::string, std::size_t>> ranked(uses.begin(), uses.end());
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    // Equal counts fall back to the name, since the hash map's order is unspecified.
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  TreeCountries out;
  for (auto& [country, count] : ranked) out.used.push_back(std::move(country));
  // A tie for first place gives no home: 7 and 3 uses pick the first country, 5 and 5 none.
  if (!ranked.empty() && (ranked.size() == 1 || ranked[0].second != ranked[1].second)) out.home = out.used.front();
  return out;
}

TreeCountries tree_countries(const store::Project& project, const Gazetteer* gazetteer) {
  if (gazetteer == nullptr) return {};
  return tree_countries(gazetteer, gedcom::place_counts(project.doc));
}

TreeCountries tree_countries(const std::shared_ptr<const app::ReadSnapshot>& reading, const Gazetteer* gazetteer) {
  TreeCountriesMemo& shared = memo();
  const std::lock_guard lock(shared.mutex);
  if (shared.reading.lock() != reading || shared.gazetteer != gazetteer) {
    // Computed under the lock, so simultaneous callers wait and can share the result. The reading
    // and gazetteer are stored last, so an exception here leaves the old pairing intact.
    shared.countries = tree_countries(reading->tree, gazetteer);
    shared.reading = reading;
    shared.gazetteer = gazetteer;
  }
  return shared.countries;
}

std::optional<std::string> home_country(const Gazetteer* gazetteer,
                                        const std::map<std::string, std::size_t>& place_counts) {
  return tree_countries(gazetteer, place_counts).home;
}

std::optional<std::string> home_country(const store::Project& project, const Gazetteer* gazetteer) {
  return tree_countries(project, gazetteer).home;
}

}  // namespace virelda::places
