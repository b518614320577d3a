#pragma once
// The tree's own country: the one that most of its place texts name, or lie
// in without doubt (every place of the name in one country), counted by use.
// A text that names neither a country nor a region looks there first.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/read_snapshot.hpp"
#include "places/gazetteer.hpp"
#include "store/project.hpp"

namespace virelda::places {

// None without a gazetteer, or when no country leads: two countries named
// equally often, or no text that tells.
[[nodiscard]] std::optional<std::string> home_country(const Gazetteer* gazetteer,
                                                      const std::map<std::string, std::size_t>& place_counts);
[[nodiscard]] std::optional<std::string> home_country(const store::Project& project, const Gazetteer* gazetteer);

// The same for a reading of the open tree, worked out once per reading: the
// place fields ask at every pause in the typing.
[[nodiscard]] std::optional<std::string> home_country(const std::shared_ptr<const app::ReadSnapshot>& reading,
                                                      const Gazetteer* gazetteer);

}  // namespace virelda::places
