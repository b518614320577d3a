#include "places/home_country.hpp"

#include <mutex>
#include <unordered_map>

#include "gedcom/place_text.hpp"
#include "places/place_resolver.hpp"

namespace virelda::places {

namespace {

// The last reading asked about, and its answer.
struct HomeCountryMemo {
  std::mutex mutex;
  std::weak_ptr<const app::ReadSnapshot> reading;
  const Gazetteer* gazetteer = nullptr;
  std::optional<std::string> country;
};

HomeCountryMemo& memo() {
  static HomeCountryMemo shared;
  return shared;
}

}  // namespace

std::optional<std::string> home_country(const Gazetteer* gazetteer,
                                        const std::map<std::string, std::size_t>& place_counts) {
  if (gazetteer == nullptr) return std::nullopt;
  const PlaceResolver resolver(gazetteer);
  std::unordered_map<std::string, std::size_t> uses;
  for (const auto& [text, count] : place_counts)
    if (std::optional<std::string> country = resolver.evident_country(resolver.read(text)))
      uses[std::move(*country)] += count;
  std::optional<std::string> leader;
  std::size_t most = 0;
  bool tied = false;
  for (const auto& [country, count] : uses) {
    if (count == most) tied = true;
    if (count <= most) continue;
    leader = country;
    most = count;
    tied = false;
  }
  if (tied) return std::nullopt;
  return leader;
}

std::optional<std::string> home_country(const store::Project& project, const Gazetteer* gazetteer) {
  if (gazetteer == nullptr) return std::nullopt;
  return home_country(gazetteer, gedcom::place_counts(project.doc));
}

std::optional<std::string> home_country(const std::shared_ptr<const app::ReadSnapshot>& reading,
                                        const Gazetteer* gazetteer) {
  HomeCountryMemo& shared = memo();
  const std::lock_guard lock(shared.mutex);
  if (shared.reading.lock() != reading || shared.gazetteer != gazetteer) {
    shared.country = home_country(reading->tree, gazetteer);
    shared.reading = reading;
    shared.gazetteer = gazetteer;
  }
  return shared.country;
}

}  // namespace virelda::places
