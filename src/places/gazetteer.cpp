#include "places/gazetteer.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/angles.hpp"
#include "base/fold_key.hpp"
#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/utf8.hpp"
#include "places/data_dir.hpp"
#include "places/gazetteer_rows.hpp"

namespace virelda::places {

namespace {

// A data file as UTF-8 text; nothing when it cannot be read or is not UTF-8.
std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
  auto bytes = base::read_whole_file(path);
  if (!bytes || !base::is_valid_utf8(*bytes)) return std::nullopt;
  return std::move(*bytes);
}

// The first eight bytes of a name key as a number that orders as the bytes
// do (keys hold no NUL), so that most comparisons in the sorts below need no
// memcmp.
std::uint64_t order_prefix(std::string_view key) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value = value << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return value;
}

// Sorts positions by `less`, whose first criterion must be the name key that
// `key_of` gives: the key's prefix decides first, `less` only between equal
// prefixes.
template <class KeyOf, class Less>
void sort_by_name_key(std::vector<std::uint32_t>& positions, const KeyOf& key_of, const Less& less) {
  struct Entry {
    std::uint64_t prefix;
    std::uint32_t position;
  };
  std::vector<Entry> entries(positions.size());
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = {order_prefix(key_of(positions[i])), positions[i]};
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return less(a.position, b.position);
  });
  for (std::size_t i = 0; i < entries.size(); ++i) positions[i] = entries[i].position;
}

enum class Fate : std::uint8_t { kept, dropped, combined };

// The rows with a postcode, ordered by (name key, country) and then file order,
// so that the rows of one pair lie together.
std::vector<std::uint32_t> postcode_rows_by_name(const RawRows& raw) {
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < raw.rows.size(); ++i)
    if (!raw.rows[i].postcode.empty()) order.push_back(i);
  sort_by_name_key(
      order, [&](std::uint32_t i) { return raw.key(raw.rows[i]); },
      [&](std::uint32_t a, std::uint32_t b) {
        return std::tuple(raw.key(raw.rows[a]), raw.rows[a].country, a) <
               std::tuple(raw.key(raw.rows[b]), raw.rows[b].country, b);
      });
  return order;
}

// The cities that a postcode row of the same name and country already places,
// less than 15 km away, are dropped; those rows take the city's population.
void drop_placed_cities(RawRows& raw, std::vector<Fate>& fate) {
  const std::vector<std::uint32_t> order = postcode_rows_by_name(raw);
  // Most cities share no name with any postcode row: one look-up tells.
  std::unordered_set<std::string_view> postcode_names;
  postcode_names.reserve(order.size());
  for (const std::uint32_t p : order) postcode_names.insert(raw.key(raw.rows[p]));
  std::vector<std::uint32_t> population(raw.rows.size(), 0);
  for (std::uint32_t i = 0; i < raw.rows.size(); ++i) {
    const RawRow& city = raw.rows[i];
    if (!city.postcode.empty() || !postcode_names.contains(raw.key(city))) continue;
    const auto wanted = std::pair(raw.key(city), city.country);
    auto it = std::lower_bound(order.begin(), order.end(), wanted, [&](std::uint32_t p, const auto& w) {
      return std::pair(raw.key(raw.rows[p]), raw.rows[p].country) < w;
    });
    for (; it != order.end() && std::pair(raw.key(raw.rows[*it]), raw.rows[*it].country) == wanted; ++it) {
      const RawRow& row = raw.rows[*it];
      if (!(distance_km(city.lat, city.lon, row.lat, row.lon) < kSameTownKm)) continue;
      population[*it] = std::max(population[*it], city.population);
      fate[i] = Fate::dropped;
    }
  }
  for (std::uint32_t i = 0; i < raw.rows.size(); ++i)
    raw.rows[i].population = std::max(raw.rows[i].population, population[i]);
}

// Each distinct list of counties once, by country, numbered from 1 as the
// places refer to them.
class CountySets {
 public:
  explicit CountySets(Gazetteer& gazetteer) : gazetteer_(gazetteer) {}

  std::uint16_t id(const RawRow& row) {
    if (row.counties.empty()) return 0;
    std::string key = std::string(row.country) + '\t' + std::string(row.counties);
    const auto [found, added] = ids_.try_emplace(std::move(key), 0);
    if (added) {
      std::vector<std::string>& names = gazetteer_.county_sets.emplace_back();
      for (std::size_t start = 0; start <= row.counties.size();) {
        const std::size_t end = std::min(row.counties.find(';', start), row.counties.size());
        if (const std::string_view name = gedcom::trim_unicode(row.counties.substr(start, end - start)); !name.empty())
          names.emplace_back(name);
        start = end + 1;
      }
      // The places refer to a set by a 16-bit number; the files hold a few hundred.
      found->second = static_cast<std::uint16_t>(std::min<std::size_t>(gazetteer_.county_sets.size(), UINT16_MAX));
    }
    return found->second;
  }

 private:
  Gazetteer& gazetteer_;
  std::unordered_map<std::string, std::uint16_t> ids_;
};

GazetteerPlace make_place(const RawRow& row) {
  GazetteerPlace place;
  place.parts.name = row.name;
  place.parts.region = row.region;
  place.parts.country = row.country;
  if (!row.postcode.empty()) place.parts.postcode = std::string(row.postcode);
  place.lat = row.lat;
  place.lon = row.lon;
  place.population = row.population;
  return place;
}

// A town written with several postcodes becomes one place without postcode at
// the mean of its rows; each postcode keeps its own point in `postcode_points`.
// The towns come in the order of their first rows.
std::vector<std::pair<GazetteerPlace, std::string_view>> combine_postcode_towns(const RawRows& raw,
                                                                                std::vector<Fate>& fate,
                                                                                Gazetteer& gazetteer) {
  std::vector<std::uint32_t> order;
  std::vector<std::string> region_keys(raw.rows.size());
  for (std::uint32_t i = 0; i < raw.rows.size(); ++i) {
    if (raw.rows[i].postcode.empty() || fate[i] != Fate::kept) continue;
    order.push_back(i);
    region_keys[i] = base::fold_key(raw.rows[i].region);
  }
  const auto group_of = [&](std::uint32_t i) {
    return std::tuple(raw.key(raw.rows[i]), raw.rows[i].country, std::string_view(region_keys[i]));
  };
  sort_by_name_key(
      order, [&](std::uint32_t i) { return raw.key(raw.rows[i]); },
      [&](std::uint32_t a, std::uint32_t b) { return std::pair(group_of(a), a) < std::pair(group_of(b), b); });
  std::vector<std::pair<std::uint32_t, std::span<const std::uint32_t>>> groups;  // (first row, members)
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && group_of(order[end]) == group_of(order[begin])) ++end;
    const std::span<const std::uint32_t> members(order.data() + begin, end - begin);
    const std::string_view first_code = raw.rows[members.front()].postcode;
    if (std::any_of(members.begin(), members.end(),
                    [&](std::uint32_t i) { return raw.rows[i].postcode != first_code; }))
      groups.emplace_back(members.front(), members);
    begin = end;
  }
  std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<std::pair<GazetteerPlace, std::string_view>> towns;
  for (const auto& [first, members] : groups) {
    GazetteerPlace town = make_place(raw.rows[first]);
    town.parts.postcode.reset();
    town.population = 0;
    town.combined = true;
    float lat_sum = 0;
    float lon_sum = 0;
    // In file order, as the rows were read.
    for (const std::uint32_t i : members) {
      const RawRow& member = raw.rows[i];
      lat_sum += member.lat;
      lon_sum += member.lon;
      town.population = std::max(town.population, member.population);
      gazetteer.postcode_points[{std::string(member.country), std::string(member.postcode)}].push_back(
          {std::string(raw.key(member)), member.lat, member.lon});
      fate[i] = Fate::combined;
    }
    const auto count = static_cast<float>(members.size());
    town.lat = lat_sum / count;
    town.lon = lon_sum / count;
    towns.emplace_back(std::move(town), raw.key(raw.rows[first]));
  }
  return towns;
}

// An English name key of one place.
struct EnglishKey {
  std::string_view key;
  std::uint32_t position;
};

// Gives each English name to the place of its row's own name and country that
// lies nearest the row's point, closer than one town's width: the city itself,
// or the postcode town that took its place. `keys` are the places' own name
// keys; the English keys are kept in `english_keys`.
std::vector<EnglishKey> english_name_keys(const std::vector<EnglishName>& english, const Gazetteer& gazetteer,
                                          const std::vector<std::string_view>& keys,
                                          std::deque<std::string>& english_keys) {
  std::vector<std::string> own;
  own.reserve(english.size());
  for (const EnglishName& row : english) own.push_back(base::fold_key(row.name));
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> places_of;
  for (const std::string& key : own) places_of.try_emplace(key);
  for (std::uint32_t i = 0; i < keys.size(); ++i)
    if (const auto found = places_of.find(keys[i]); found != places_of.end()) found->second.push_back(i);
  std::vector<EnglishKey> out;
  for (std::size_t i = 0; i < english.size(); ++i) {
    const EnglishName& row = english[i];
    std::optional<std::uint32_t> nearest;
    float nearest_km = kSameTownKm;
    for (const std::uint32_t position : places_of[own[i]]) {
      const GazetteerPlace& place = gazetteer.places[position];
      if (place.parts.country != row.country) continue;
      const float km = distance_km(row.lat, row.lon, place.lat, place.lon);
      if (km < nearest_km) {
        nearest_km = km;
        nearest = position;
      }
    }
    std::string key = base::fold_key(row.english);
    if (!nearest || key.empty() || key == keys[*nearest]) continue;
    out.push_back({english_keys.emplace_back(std::move(key)), *nearest});
  }
  return out;
}

// `names` and `by_name` from the name key of every place and the English
// keys, through one sort. The lists lie one after another in
// `name_positions`, so the index costs no allocation per name.
void index_names(const std::vector<std::string_view>& keys, const std::vector<EnglishKey>& english,
                 Gazetteer& gazetteer) {
  // Entry e is place e's own name below keys.size(), else an English key.
  const auto key_of = [&](std::uint32_t e) { return e < keys.size() ? keys[e] : english[e - keys.size()].key; };
  const auto position_of = [&](std::uint32_t e) { return e < keys.size() ? e : english[e - keys.size()].position; };
  std::vector<std::uint32_t>& order = gazetteer.name_positions;
  order.resize(keys.size() + english.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  sort_by_name_key(order, key_of, [&](std::uint32_t a, std::uint32_t b) {
    return std::pair(key_of(a), position_of(a)) < std::pair(key_of(b), position_of(b));
  });
  // The entries become place positions in place, each name's run ascending.
  std::vector<std::string_view> run_keys;
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [begin, end) of each name in `order`
  std::size_t kept = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string_view key = key_of(order[i]);
    const std::uint32_t position = position_of(order[i]);
    const bool new_name = run_keys.empty() || key != run_keys.back();
    if (!new_name && order[kept - 1] == position) continue;  // one name given twice to one place
    if (new_name) {
      run_keys.push_back(key);
      runs.emplace_back(kept, kept);
    }
    order[kept++] = position;
    runs.back().second = kept;
  }
  order.resize(kept);
  // Filled whole before the map takes views of its texts.
  gazetteer.names.reserve(run_keys.size());
  for (const std::string_view key : run_keys) gazetteer.names.emplace_back(key);
  gazetteer.by_name.reserve(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto [begin, end] = runs[i];
    gazetteer.by_name.emplace(gazetteer.names[i], PlacePositions(order).subspan(begin, end - begin));
  }
}

// The countries of all rows, by name key.
void index_countries(const RawRows& raw, Gazetteer& gazetteer) {
  std::unordered_set<std::string_view> seen;
  std::string_view previous;
  for (const RawRow& row : raw.rows) {
    // The files write the rows of one country together.
    if (row.country == previous) continue;
    previous = row.country;
    seen.insert(row.country);
  }
  for (const std::string_view country : seen)
    if (std::string key = base::fold_key(country); !key.empty()) gazetteer.countries.emplace(std::move(key), country);
}

// The counties of all places, by the name key of each name of a county set:
// a county lists every set that names it.
void index_counties(Gazetteer& gazetteer) {
  std::vector<std::string> country_of(gazetteer.county_sets.size());
  for (const GazetteerPlace& place : gazetteer.places)
    if (place.counties != 0) country_of[place.counties - 1] = place.parts.country;
  for (std::size_t i = 0; i < gazetteer.county_sets.size(); ++i) {
    const auto id = static_cast<std::uint16_t>(i + 1);
    for (const std::string& name : gazetteer.county_sets[i]) {
      std::string key = base::fold_key(name);
      if (key.empty()) continue;
      std::vector<Region>& named = gazetteer.regions[std::move(key)];
      const auto county = std::find_if(named.begin(), named.end(), [&](const Region& region) {
        return region.is_county() && region.country == country_of[i] && region.name == name;
      });
      if (county == named.end())
        named.push_back({country_of[i], name, {id}});
      else if (county->counties.back() != id)
        county->counties.push_back(id);
    }
  }
}

// The regions of all places, by name key, each (country, region) once.
void index_regions(Gazetteer& gazetteer) {
  std::unordered_set<std::string> seen;
  const gedcom::PlaceParts* previous = nullptr;
  for (const GazetteerPlace& place : gazetteer.places) {
    const gedcom::PlaceParts& parts = place.parts;
    // The files write the places of one region mostly together.
    const bool same = previous != nullptr && previous->region == parts.region && previous->country == parts.country;
    previous = &parts;
    if (same || parts.region.empty() || !seen.insert(parts.country + '\t' + parts.region).second) continue;
    std::string key = base::fold_key(parts.region);
    if (!key.empty()) gazetteer.regions[std::move(key)].emplace_back(parts.country, parts.region);
  }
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

bool lies_in(const Region& region, const GazetteerPlace& place) {
  if (place.parts.country != region.country) return false;
  if (!region.is_county()) return place.parts.region == region.name;
  return std::find(region.counties.begin(), region.counties.end(), place.counties) != region.counties.end();
}

float distance_km(float lat1, float lon1, float lat2, float lon2) {
  const float k = base::kRadiansPerDegree;
  const float s_lat = std::sin((lat2 - lat1) * k * 0.5f);
  const float s_lon = std::sin((lon2 - lon1) * k * 0.5f);
  const float a = s_lat * s_lat + std::cos(lat2 * k) * std::cos(lat1 * k) * (s_lon * s_lon);
  return std::asin(std::sqrt(a)) * 12742.0f;
}

Gazetteer build_gazetteer(std::string_view postcodes_text, std::optional<std::string_view> cities_text,
                          std::optional<std::string_view> english_names_text) {
  RawRows raw;
  const auto lines = [](std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  raw.rows.reserve(lines(postcodes_text) + (cities_text ? lines(*cities_text) : 0) + 1);
  raw.keys.reserve(postcodes_text.size() / 4 + (cities_text ? cities_text->size() / 4 : 0));
  read_postcode_rows(postcodes_text, raw);
  if (cities_text) read_city_rows(*cities_text, raw);
  base::report_progress("Plaatsenlijst indexeren…", 0, 0);

  Gazetteer gazetteer;
  std::vector<Fate> fate(raw.rows.size(), Fate::kept);
  drop_placed_cities(raw, fate);
  std::vector<std::pair<GazetteerPlace, std::string_view>> towns = combine_postcode_towns(raw, fate, gazetteer);

  const auto kept = static_cast<std::size_t>(std::count(fate.begin(), fate.end(), Fate::kept));
  gazetteer.places.reserve(kept + towns.size());
  std::vector<std::string_view> keys;
  keys.reserve(kept + towns.size());
  CountySets county_sets(gazetteer);
  // The postcode rows come first in the files, so file order is kept.
  for (std::uint32_t i = 0; i < raw.rows.size(); ++i) {
    if (fate[i] != Fate::kept) continue;
    gazetteer.places.push_back(make_place(raw.rows[i]));
    gazetteer.places.back().counties = county_sets.id(raw.rows[i]);
    keys.push_back(raw.key(raw.rows[i]));
  }
  for (auto& [town, key] : towns) {
    gazetteer.places.push_back(std::move(town));
    keys.push_back(key);
  }
  for (std::size_t i = 0; i < gazetteer.places.size(); ++i) {
    const gedcom::PlaceParts& parts = gazetteer.places[i].parts;
    if (parts.postcode) gazetteer.by_postcode[{parts.country, *parts.postcode}].push_back(i);
  }
  std::deque<std::string> english_keys;
  const std::vector<EnglishKey> english =
      english_names_text ? english_name_keys(read_english_names(*english_names_text), gazetteer, keys, english_keys)
                         : std::vector<EnglishKey>{};
  index_names(keys, english, gazetteer);
  index_countries(raw, gazetteer);
  index_regions(gazetteer);
  index_counties(gazetteer);
  return gazetteer;
}

std::optional<Gazetteer> load_gazetteer(const std::optional<std::filesystem::path>& resource_dir) {
  const base::ProgressJob job("Plaatsenlijst laden (eerste keer)…");
  const auto postcodes_path = find_data_dir(resource_dir, "postcodes.tsv");
  if (!postcodes_path) return std::nullopt;
  const std::optional<std::string> postcodes = read_utf8_file(*postcodes_path);
  if (!postcodes) return std::nullopt;
  // Each looked for on its own: it may lie in another candidate folder.
  const auto optional_file = [&](std::string_view name) -> std::optional<std::string> {
    const auto path = find_data_dir(resource_dir, name);
    return path ? read_utf8_file(*path) : std::nullopt;
  };
  const std::optional<std::string> cities = optional_file("cities.tsv");
  const std::optional<std::string> english_names = optional_file("names.tsv");
  const auto view = [](const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
  };
  return build_gazetteer(*postcodes, view(cities), view(english_names));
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
