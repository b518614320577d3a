#pragma once
// The tree's own country: the one that most of its place texts name, or lie
// in without doubt (every place of the name in one country), counted by use.
// A text that names neither a country nor a region looks there first; the
// other countries the tree uses come next when places are ranked.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/read_snapshot.hpp"
#include "places/gazetteer.hpp"
#include "store/project.hpp"

namespace virelda::places {

struct TreeCountries {
  // None without a gazetteer, or when no country leads: two countries named
  // equally often, or no text that tells.
  std::optional<std::string> home;
  // Every country the texts name or lie in, the most used first (equals in
  // byte order), the home country included.
  std::vector<std::string> used;
  friend bool operator==(const TreeCountries&, const TreeCountries&) = default;
};

[[nodiscard]] TreeCountries tree_countries(const Gazetteer* gazetteer,
                                           const std::map<std::string, std::size_t>& place_counts);
[[nodiscard]] TreeCountries tree_countries(const store::Project& project, const Gazetteer* gazetteer);

// The same for a reading of the open tree, worked out once per reading: the
// place fields ask at every pause in the typing.
[[nodiscard]] TreeCountries tree_countries(const std::shared_ptr<const app::ReadSnapshot>& reading,
                                           const Gazetteer* gazetteer);

// The home country alone.
[[nodiscard]] std::optional<std::string> home_country(const Gazetteer* gazetteer,
                                                      const std::map<std::string, std::size_t>& place_counts);
[[nodiscard]] std::optional<std::string> home_country(const store::Project& project, const Gazetteer* gazetteer);

}  // namespace virelda::places
