#pragma once
// Where the data files that come with the program lie: a folder "data" next to
// the program file, in the shell's resource folder, or, during development, in
// the sources. Nothing is cached: every call looks again.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::places {

// The "data" folders to search, in order: next to the running program file
// (left out when its path cannot be read), in `resource_dir` (when given), and
// the development fallback of the sources (when the build set one).
[[nodiscard]] std::vector<std::filesystem::path> data_folders(const std::optional<std::filesystem::path>& resource_dir);

// The full path of `file_name` in the first of `folders` that holds an entry
// of that name (a file, a folder, or a link to an existing target).
[[nodiscard]] std::optional<std::filesystem::path> find_data_file(const std::vector<std::filesystem::path>& folders,
                                                                  std::string_view file_name);

// The full path of `file_name` in the first candidate folder where an entry of
// that name exists (a file, a folder, or a link to an existing target).
[[nodiscard]] std::optional<std::filesystem::path> find_data_dir(
    const std::optional<std::filesystem::path>& resource_dir, std::string_view file_name);

// The folder that holds "postcodes.tsv"; the map layers lie beside it.
[[nodiscard]] std::optional<std::filesystem::path> gazetteer_dir(
    const std::optional<std::filesystem::path>& resource_dir);

// The body of `geo_layer_path`: the path of one map-layer file of the data
// folder. Only a plain file name is accepted. Errors: "geo-data niet gevonden
// (data/)" and "{} ontbreekt".
[[nodiscard]] std::expected<std::string, std::string> geo_layer_path(
    const std::optional<std::filesystem::path>& resource_dir, std::string_view name);

// The same, given the gazetteer's folder as `gazetteer_dir` found it (or not).
[[nodiscard]] std::expected<std::string, std::string> geo_layer_path_in(
    const std::optional<std::filesystem::path>& folder, std::string_view name);

}  // namespace virelda::places
