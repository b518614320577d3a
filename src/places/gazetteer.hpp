#pragma once
// The gazetteer: the real places that come with the program ("postcodes.tsv"
// and "cities.tsv" of the data folder), read once per process, indexed by
// name key (their own names and the English names of "names.tsv") and by
// postcode, with the regions and counties they lie in, and shared read-only
// afterwards.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gedcom/place_text.hpp"

namespace virelda::places {

struct GazetteerPlace {
  gedcom::PlaceParts parts;
  float lat = 0;
  float lon = 0;
  std::uint32_t population = 0;
  bool combined = false;  // stands for a town whose several postcode rows were folded into one
  // The counties the place lies in: 1 + its index in Gazetteer::county_sets,
  // 0 where the files name none (outside Britain and Ireland).
  std::uint16_t counties = 0;
};

// (country, postcode) as stored in the parts.
using CountryPostcode = std::pair<std::string, std::string>;

struct CountryPostcodeHash {
  std::size_t operator()(const CountryPostcode& key) const noexcept;
};

struct PostcodePoint {
  std::string name_key;
  float lat = 0;
  float lon = 0;
};

// A first-level region (province, state) as the places write it, or a county
// of Britain or Ireland.
struct Region {
  Region() = default;
  Region(std::string country_, std::string name_, std::vector<std::uint16_t> counties_ = {})
      : country(std::move(country_)), name(std::move(name_)), counties(std::move(counties_)) {}

  std::string country;
  std::string name;
  // Of a county, the county sets (GazetteerPlace::counties) that name it;
  // empty for a first-level region, whose places write it as their region.
  std::vector<std::uint16_t> counties;
  [[nodiscard]] bool is_county() const { return !counties.empty(); }
  friend bool operator==(const Region&, const Region&) = default;
};

// Places of one name and country closer than this are one town.
inline constexpr float kSameTownKm = 15.0f;

// The positions in `places` of the places of one name key, ascending.
using PlacePositions = std::span<const std::uint32_t>;

struct Gazetteer {
  Gazetteer() = default;
  // The keys and lists of `by_name` point into `names` and `name_positions`:
  // a move keeps those in place, a copy would not.
  Gazetteer(Gazetteer&&) = default;
  Gazetteer& operator=(Gazetteer&&) = default;
  Gazetteer(const Gazetteer&) = delete;
  Gazetteer& operator=(const Gazetteer&) = delete;

  std::vector<GazetteerPlace> places;
  // Every name key, sorted by bytes, for prefix searches: the keys of the
  // places' own names and of their English names.
  std::vector<std::string> names;
  std::vector<std::uint32_t> name_positions;  // the lists of `by_name`, one after another
  std::unordered_map<std::string_view, PlacePositions> by_name;
  std::unordered_map<CountryPostcode, std::vector<std::size_t>, CountryPostcodeHash> by_postcode;
  std::unordered_map<CountryPostcode, std::vector<PostcodePoint>, CountryPostcodeHash> postcode_points;
  // Every country of the places as they write it, by its name key
  // ("unitedkingdom" -> "UNITED KINGDOM").
  std::unordered_map<std::string, std::string> countries;
  // Every region and county of the places, by the name key of its name
  // ("noordholland" -> NETHERLANDS, "Noord-Holland"; "hertfordshire" -> the
  // county); a name that several countries use ("Limburg") lists each.
  std::unordered_map<std::string, std::vector<Region>> regions;
  // The distinct lists of counties that places lie in ("West Yorkshire",
  // "Yorkshire"), each once.
  std::vector<std::vector<std::string>> county_sets;
};

// Whether the place lies in the region or county.
[[nodiscard]] bool lies_in(const Region& region, const GazetteerPlace& place);

// Reads and indexes the files found through the data folder; nothing when
// "postcodes.tsv" is missing or unreadable. Runs a progress job.
[[nodiscard]] std::optional<Gazetteer> load_gazetteer(const std::optional<std::filesystem::path>& resource_dir);

// Builds the gazetteer from the texts of "postcodes.tsv" and, when there are,
// "cities.tsv" and "names.tsv": drops the cities that postcode rows already
// place, combines towns with several postcodes, gives each English name to
// the place it names and indexes the rest.
[[nodiscard]] Gazetteer build_gazetteer(std::string_view postcodes_text, std::optional<std::string_view> cities_text,
                                        std::optional<std::string_view> english_names_text = std::nullopt);

// The shared gazetteer, loaded by the first caller of the process (later
// callers wait for that load); nullptr when it could not be loaded. An empty
// `resource_dir` means the shell named none.
[[nodiscard]] const Gazetteer* geo_data_dir(const std::filesystem::path& resource_dir);

// True once the shared gazetteer's load has finished, with or without result.
[[nodiscard]] bool gazetteer_loaded();

// The great-circle distance in km on a sphere of 6371 km, in 32-bit floats, as
// the gazetteer and the nearest-place search compute it.
[[nodiscard]] float distance_km(float lat1, float lon1, float lat2, float lon2);

}  // namespace virelda::places
