#pragma once
// Coordinates that the user set by hand, per family tree, in "places.json"
// beside the tree file. They win over the gazetteer.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "places/place_matching.hpp"
#include "store/project.hpp"

namespace virelda::places {

[[nodiscard]] std::filesystem::path overrides_path(const store::Project& project);

// Never fails: a missing or unreadable file gives the empty map.
[[nodiscard]] OverrideMap read_overrides(const store::Project& project);

// The pretty-printed text of the file for a map.
[[nodiscard]] std::string overrides_text(const OverrideMap& overrides);

// Adds or replaces one entry and rewrites the file; the error is the
// operating system's text.
[[nodiscard]] std::expected<void, std::string> write_place_override(const store::Project& project,
                                                                    std::string_view canonical, float lat, float lon);

}  // namespace virelda::places
