#include "places/gazetteer.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "app/progress.hpp"
#include "gedcom/utf8.hpp"
#include "places/data_dir.hpp"
#include "places/fold_key.hpp"
#include "places/gazetteer_rows.hpp"

namespace virelda::places {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// A city this close to a postcode row of the same name and country is that town.
constexpr float kSameTownKm = 15.0f;

std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    in.read(text.data(), size);
    if (in.gcount() != size) return std::nullopt;
  } else {
    // Not a regular file with a size (a pipe, a folder): read what comes.
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    text = std::move(buffer).str();
  }
  if (!gedcom::is_valid_utf8(text)) return std::nullopt;
  return text;
}

void append_key(std::string& probe, std::string_view a, std::string_view b, std::string_view c = {}) {
  probe.clear();
  probe.append(a).push_back('\x1f');
  probe.append(b).push_back('\x1f');
  probe.append(c);
}

// The cities that a postcode row of the same name and country already places,
// less than 15 km away; those rows take the city's population.
void drop_placed_cities(std::vector<KeyedPlace>& rows) {
  std::unordered_map<std::string, std::vector<std::size_t>> postcode_rows;
  std::string probe;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].place.parts.postcode) continue;
    append_key(probe, rows[i].key, rows[i].place.parts.country);
    postcode_rows[probe].push_back(i);
  }
  std::vector<std::uint32_t> population(rows.size(), 0);
  std::vector<bool> dropped(rows.size(), false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const GazetteerPlace& city = rows[i].place;
    if (city.parts.postcode) continue;
    append_key(probe, rows[i].key, city.parts.country);
    const auto found = postcode_rows.find(probe);
    if (found == postcode_rows.end()) continue;
    for (const std::size_t p : found->second) {
      const GazetteerPlace& row = rows[p].place;
      if (!(distance_km(city.lat, city.lon, row.lat, row.lon) < kSameTownKm)) continue;
      population[p] = std::max(population[p], city.population);
      dropped[i] = true;
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (dropped[i]) continue;
    rows[i].place.population = std::max(rows[i].place.population, population[i]);
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.resize(kept);
}

// A town written with several postcodes becomes one place without postcode at
// the mean of its rows; each postcode keeps its own point in `postcode_points`.
void combine_postcode_towns(std::vector<KeyedPlace>& rows, Gazetteer& gazetteer) {
  std::unordered_map<std::string, std::size_t> group_of;
  std::vector<std::vector<std::size_t>> groups;
  std::string probe;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const gedcom::PlaceParts& parts = rows[i].place.parts;
    if (!parts.postcode) continue;
    append_key(probe, parts.country, rows[i].key, fold_key(parts.region));
    const auto [slot, added] = group_of.try_emplace(probe, groups.size());
    if (added) groups.emplace_back();
    groups[slot->second].push_back(i);
  }
  std::vector<bool> combined(rows.size(), false);
  std::vector<KeyedPlace> towns;
  for (const std::vector<std::size_t>& group : groups) {
    const std::string& first_code = *rows[group.front()].place.parts.postcode;
    const bool several = std::any_of(group.begin(), group.end(),
                                     [&](std::size_t i) { return *rows[i].place.parts.postcode != first_code; });
    if (!several) continue;
    const gedcom::PlaceParts& first = rows[group.front()].place.parts;
    KeyedPlace town;
    town.place.parts = gedcom::PlaceParts::make(std::nullopt, first.name, first.region, first.country);
    town.key = rows[group.front()].key;
    town.place.combined = true;
    float lat_sum = 0;
    float lon_sum = 0;
    for (const std::size_t i : group) {
      const GazetteerPlace& member = rows[i].place;
      lat_sum += member.lat;
      lon_sum += member.lon;
      town.place.population = std::max(town.place.population, member.population);
      gazetteer.postcode_points[{member.parts.country, *member.parts.postcode}].push_back(
          {rows[i].key, member.lat, member.lon});
      combined[i] = true;
    }
    const auto count = static_cast<float>(group.size());
    town.place.lat = lat_sum / count;
    town.place.lon = lon_sum / count;
    towns.push_back(std::move(town));
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (combined[i]) continue;
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.resize(kept);
  std::move(towns.begin(), towns.end(), std::back_inserter(rows));
}

void index_places(std::vector<KeyedPlace>& rows, Gazetteer& gazetteer) {
  gazetteer.places.reserve(rows.size());
  gazetteer.by_name.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    GazetteerPlace& place = rows[i].place;
    if (place.parts.postcode) gazetteer.by_postcode[{place.parts.country, *place.parts.postcode}].push_back(i);
    const auto [slot, added] = gazetteer.by_name.try_emplace(std::move(rows[i].key));
    slot->second.push_back(i);
    if (added) gazetteer.names.push_back(slot->first);
    gazetteer.places.push_back(std::move(place));
  }
  std::sort(gazetteer.names.begin(), gazetteer.names.end());
}

// The process-wide gazetteer: filled once, by the first caller.
struct SharedGazetteer {
  std::once_flag once;
  std::optional<Gazetteer> gazetteer;
  std::atomic<bool> loaded{false};
};

SharedGazetteer& shared_gazetteer() {
  static SharedGazetteer shared;
  return shared;
}

}  // namespace

std::size_t CountryPostcodeHash::operator()(const CountryPostcode& key) const noexcept {
  const std::size_t a = std::hash<std::string>{}(key.first);
  const std::size_t b = std::hash<std::string>{}(key.second);
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

float distance_km(float lat1, float lon1, float lat2, float lon2) {
  const float k = kRadiansPerDegree;
  const float s_lat = std::sin((lat2 - lat1) * k * 0.5f);
  const float s_lon = std::sin((lon2 - lon1) * k * 0.5f);
  const float a = s_lat * s_lat + std::cos(lat2 * k) * std::cos(lat1 * k) * (s_lon * s_lon);
  return std::asin(std::sqrt(a)) * 12742.0f;
}

Gazetteer build_gazetteer(std::string_view postcodes_text, std::optional<std::string_view> cities_text) {
  std::vector<KeyedPlace> rows;
  rows.reserve(
      static_cast<std::size_t>(std::count(postcodes_text.begin(), postcodes_text.end(), '\n')) +
      (cities_text ? static_cast<std::size_t>(std::count(cities_text->begin(), cities_text->end(), '\n')) : 0) + 1);
  read_postcode_rows(postcodes_text, rows);
  if (cities_text) read_city_rows(*cities_text, rows);
  app::report_progress("Plaatsenlijst indexeren…", 0, 0);
  Gazetteer gazetteer;
  drop_placed_cities(rows);
  combine_postcode_towns(rows, gazetteer);
  index_places(rows, gazetteer);
  return gazetteer;
}

std::optional<Gazetteer> load_gazetteer(const std::optional<std::filesystem::path>& resource_dir) {
  const app::ProgressJob job("Plaatsenlijst laden (eerste keer)…");
  const auto postcodes_path = find_data_dir(resource_dir, "postcodes.tsv");
  if (!postcodes_path) return std::nullopt;
  const std::optional<std::string> postcodes = read_utf8_file(*postcodes_path);
  if (!postcodes) return std::nullopt;
  // Looked for on its own: it may lie in another candidate folder.
  std::optional<std::string> cities;
  if (const auto cities_path = find_data_dir(resource_dir, "cities.tsv")) cities = read_utf8_file(*cities_path);
  return build_gazetteer(*postcodes, cities ? std::optional<std::string_view>(*cities) : std::nullopt);
}

const Gazetteer* geo_data_dir(const std::filesystem::path& resource_dir) {
  SharedGazetteer& shared = shared_gazetteer();
  std::call_once(shared.once, [&] {
    shared.gazetteer = load_gazetteer(resource_dir.empty() ? std::nullopt : std::optional(resource_dir));
    shared.loaded.store(true, std::memory_order_release);
  });
  return shared.gazetteer ? &*shared.gazetteer : nullptr;
}

bool gazetteer_loaded() { return shared_gazetteer().loaded.load(std::memory_order_acquire); }

}  // namespace virelda::places
