#pragma once
// Coordinates that the user set by hand, per family tree, in "places.json"
// beside the tree file. They win over the gazetteer.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "places/place_matching.hpp"
#include "store/project.hpp"

namespace virelda::places {

[[nodiscard]] std::filesystem::path overrides_path(const store::Project& project);

// Never fails: a missing or unreadable file gives the empty map.
[[nodiscard]] OverrideMap read_overrides(const store::Project& project);

// The map of a file's text; nothing when the text as a whole is no overrides
// file (not UTF-8 JSON, no single "overrides" member, not a map). A bad entry
// (not two numbers, not finite, off the globe) is left out on its own, so one
// damaged entry never costs the others.
[[nodiscard]] std::optional<OverrideMap> parse_overrides(std::string_view text);

// A latitude within ±90 and a longitude within ±180 degrees, both finite.
[[nodiscard]] bool valid_coordinates(float lat, float lon);

inline constexpr std::string_view kInvalidCoordinates = "ongeldige coördinaten";

// The pretty-printed text of the file for a map.
[[nodiscard]] std::string overrides_text(const OverrideMap& overrides);

// Adds or replaces one entry and rewrites the file through a temporary file
// and a rename; the error is the operating system's text, or
// "ongeldige coördinaten" for coordinates that are not on the globe. A file
// that exists but cannot be parsed is first copied aside as
// "places.json.unreadable-<time>" so that its entries can still be recovered.
[[nodiscard]] std::expected<void, std::string> write_place_override(const store::Project& project,
                                                                    std::string_view canonical, float lat, float lon);

}  // namespace virelda::places
