#pragma once
// Saving the open tree as GEDCOM 7, with the safety copies that protect what
// was on disk: the ".bak" of the file a save replaces, the one-time copy of a
// GEDCOM 5.5.1 file before it is first saved over as GEDCOM 7, and the side
// copy a merge asks for.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/project.hpp"

namespace virelda::store {

inline constexpr std::string_view kBeforeGedcom7 = "voor-gedcom7";
inline constexpr std::string_view kBeforeMerge = "voor-samenvoegen";

struct SaveResult {
  std::string path;
  std::size_t bytes = 0;
  std::optional<std::string> backup;
  std::optional<std::string> converted;
};

void to_json(nlohmann::ordered_json& j, const SaveResult& result);

// Writes the tree to `target` (or its own path). Only the rename at the end
// ever replaces the target, so a failure leaves the file on disk as it was,
// and the "voor-gedcom7" copy this save made of it is removed again. A tree
// file that already has such a copy with its very bytes (left by a save that
// was killed) keeps that one: there is one copy, however often a save fails.
// A target that is a symbolic link stays one: the file it points to is
// replaced and gets the ".bak" and the conversion copy beside it, while the
// tree keeps the name it was given. A target that is no regular file (a
// folder, a pipe, a device) is refused before anything is written.
[[nodiscard]] std::expected<SaveResult, std::string> save_document(
    Project& project, const std::optional<std::filesystem::path>& target = std::nullopt);

// The tree as it is now (unsaved changes included) next to its file, tagged.
[[nodiscard]] std::expected<std::filesystem::path, std::string> write_side_copy(const Project& project,
                                                                                std::string_view tag);
// A byte copy of a file on disk next to it, tagged.
[[nodiscard]] std::expected<std::filesystem::path, std::string> copy_side_copy(const std::filesystem::path& path,
                                                                               std::string_view tag);
// "<stem>-<tag>-<timestamp>.ged" beside `path`, or beside the file it points
// to when it is a symbolic link; when a copy of that name exists
// already (two copies in one second), "-2", "-3", ... go before ".ged" so that
// no safety copy ever replaces another.
[[nodiscard]] std::filesystem::path side_copy_path(const std::filesystem::path& path, std::string_view tag);

// True when `name` (a file name) has the form of a side copy of the tree file
// `tree` with `tag`, "<stem>-<tag>-….ged", made now or at any other time.
[[nodiscard]] bool is_side_copy_name(const std::filesystem::path& tree, std::string_view name, std::string_view tag);

// The current UTC time as "YYYYMMDD-HHMMSS".
[[nodiscard]] std::string timestamp_now();

// The ".bak" name of a target: tree.ged gives tree.ged.bak, "tree" tree.ged.bak.
[[nodiscard]] std::filesystem::path backup_path(const std::filesystem::path& target);

// Removes what saves of `tree` killed midway left behind: the temporary files
// of the tree file, of its ".bak" and of its side copies
// (`remove_stale_temp_files`). Opening and saving a tree call it.
void remove_stale_save_files(const std::filesystem::path& tree);

// Rewrites the relative FILE and _ORIG values of `doc`, which resolve against
// `from`, so that they name the same files from `to`. Absolute values stay.
// Only records that change are edited. Answers how many values changed.
std::size_t relocate_media_paths(gedcom::Document& doc, const std::filesystem::path& from,
                                 const std::filesystem::path& to);

}  // namespace virelda::store
