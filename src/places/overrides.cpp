#include "places/overrides.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "app/json_parse.hpp"
#include "base/read_file.hpp"
#include "places/place_row.hpp"
#include "store/clock.hpp"
#include "store/file_copy.hpp"
#include "store/side_files.hpp"

namespace virelda::places {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileName = "places.json";

// One entry's value: [lat, lon], two JSON numbers that make finite floats on
// the globe; anything else gives nothing.
std::optional<Coordinates> entry_coordinates(const json& value) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return std::nullopt;
  const Coordinates point{static_cast<float>(value[0].get<double>()), static_cast<float>(value[1].get<double>())};
  if (!valid_coordinates(point.lat, point.lon)) return std::nullopt;
  return point;
}

// The map member of a parsed file: the "overrides" member of the root object,
// or the only element of a root array.
const json* map_of(const json& root) {
  const json* map = nullptr;
  if (root.is_object() && root.contains("overrides")) map = &root.at("overrides");
  if (root.is_array() && root.size() == 1) map = &root[0];
  return map != nullptr && map->is_object() ? map : nullptr;
}

std::string system_text(const std::error_code& code) { return code.message(); }

// A free name beside the file for a copy of a file that could not be read,
// carrying the time of the copy; an earlier copy is never replaced.
fs::path aside_path(const fs::path& file) {
  const store::UtcTime t = store::utc_time(store::unix_seconds(store::now()));
  const std::string stem = fmt::format("{}.unreadable-{:04}{:02}{:02}-{:02}{:02}{:02}", file.filename().string(),
                                       t.year, t.month, t.day, t.hour, t.minute, t.second);
  fs::path candidate = file.parent_path() / stem;
  std::error_code ignored;
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ignored)); ++n)
    candidate = file.parent_path() / fmt::format("{}-{}", stem, n);
  return candidate;
}

// The map that a new entry is added to. A file that is there but cannot be
// parsed counts as empty, as for every reader, but replacing it would destroy
// whatever the user had in it, so its bytes are kept in a copy first. A file
// that cannot even be read is not replaced at all.
std::expected<OverrideMap, std::string> map_to_extend(const fs::path& path) {
  std::error_code status_error;
  if (!fs::exists(fs::symlink_status(path, status_error))) return OverrideMap{};
  if (::access(path.c_str(), W_OK) != 0) return std::unexpected(system_text({errno, std::system_category()}));
  auto bytes = base::read_whole_file(path);
  if (!bytes) return std::unexpected(system_text(bytes.error()));
  if (auto map = parse_overrides(*bytes)) return std::move(*map);
  if (auto copied = store::copy_file_durably(path, aside_path(path)); !copied)
    return std::unexpected(system_text(copied.error()));
  return OverrideMap{};
}

}  // namespace

bool valid_coordinates(float lat, float lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0F && std::fabs(lon) <= 180.0F;
}

fs::path overrides_path(const store::Project& project) {
  if (project.path && project.path->has_parent_path()) return project.path->parent_path() / kFileName;
  std::error_code error;
  fs::path here = fs::current_path(error);
  if (error || here.empty()) return fs::path(kFileName);
  return here / kFileName;
}

std::optional<OverrideMap> parse_overrides(std::string_view text) {
  // "overrides" given twice is no file of ours; a place given twice keeps its
  // last coordinates.
  const auto root = app::parse_json(text, 1);
  if (!root) return std::nullopt;
  const json* map = map_of(*root);
  if (map == nullptr) return std::nullopt;
  OverrideMap overrides;
  for (const auto& [place, value] : map->items())
    if (auto point = entry_coordinates(value)) overrides.insert_or_assign(place, *point);
  return overrides;
}

OverrideMap read_overrides(const store::Project& project) {
  auto bytes = base::read_whole_file(overrides_path(project));
  if (!bytes) return {};
  return parse_overrides(*bytes).value_or(OverrideMap{});
}

std::string overrides_text(const OverrideMap& overrides) {
  json entries = json::object();
  for (const auto& [place, point] : overrides)
    entries[place] = json::array({float_json(point.lat), float_json(point.lon)});
  json root = json::object();
  root["overrides"] = std::move(entries);
  return root.dump(2, ' ', false, json::error_handler_t::replace);
}

std::expected<void, std::string> write_place_override(const store::Project& project, std::string_view canonical,
                                                      float lat, float lon) {
  if (!valid_coordinates(lat, lon)) return std::unexpected(std::string(kInvalidCoordinates));
  const fs::path path = overrides_path(project);
  auto overrides = map_to_extend(path);
  if (!overrides) return std::unexpected(std::move(overrides.error()));
  overrides->insert_or_assign(std::string(canonical), Coordinates{lat, lon});
  if (auto written = store::write_side_file(path.parent_path(), path, overrides_text(*overrides)); !written) {
    const store::WriteError& error = written.error();
    return std::unexpected(error.code ? system_text(error.code) : error.text);
  }
  return {};
}

}  // namespace virelda::places
