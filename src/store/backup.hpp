#pragma once
// Dated ZIP backups of a tree: the tree as GEDCOM 7, the photos and documents
// its media records name inside the family tree folder, and the place
// overrides. Collecting reads the tree (under the state lock); writing the
// archive needs only what was collected, so the lock is free meanwhile.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "gedcom/document.hpp"

namespace virelda::store {

struct BackupFile {
  std::filesystem::path path;    // the tree folder joined with the entry name
  std::filesystem::path source;  // the same file with every link resolved, as checked
  std::string entry;             // name in the archive, "/" between components
};

struct CollectedBackup {
  std::filesystem::path tree_file;  // the archive goes beside it
  std::string date;
  std::string gedcom7;  // the bytes of the "gedcom.ged" entry
  std::vector<BackupFile> files;
  std::vector<std::string> skipped;  // values left out, as written in the tree
};

struct BackupResult {
  std::string path;  // the archive, as text
  // The GEDCOM text's length plus the stored files' sizes: data put in, not
  // the archive's size.
  std::uint64_t bytes = 0;
  std::uint64_t media = 0;  // stored files other than "places.json"
  std::vector<std::string> skipped;

  friend bool operator==(const BackupResult&, const BackupResult&) = default;
};

// The day of the backup as the page writes it (2024_05_01): ten digits and
// underscores, else "ongeldige datum: " and the argument.
[[nodiscard]] std::expected<void, std::string> check_backup_date(std::string_view date);

// The archive's name beside the tree file: "{stem}_{date}.zip" for n 1, else
// "{stem}_{date} ({n}).zip"; the stem is "Virelda" for a path without a name.
[[nodiscard]] std::string backup_archive_name(const std::filesystem::path& tree_file, std::string_view date,
                                              std::uint64_t n);

// Removes the temporary files that backups of the tree killed midway left
// beside it (`remove_stale_temp_files`); opening the tree calls it.
void remove_stale_backup_files(const std::filesystem::path& tree_file);

// The FILE values and then the _ORIG values of every media record, in record
// order; empty values are passed over.
[[nodiscard]] std::vector<std::string> backup_media_values(const gedcom::Document& doc);

// Decides what goes in. Fails for a tree without a file
// ("Sla het bestand eerst op; de back-up komt ernaast.") and for a bad date.
[[nodiscard]] std::expected<CollectedBackup, std::string> collect_backup(
    const std::optional<std::filesystem::path>& tree_file, std::string_view date, std::string gedcom7,
    std::span<const std::string> media_values);

// Writes the archive as one progress job under a temporary name and then
// gives it the first free archive name from n = 1 on, taken in one step that
// never replaces a file: the archive appears whole or not at all, and two
// backups at once, in this process or another, each get a name of their own.
[[nodiscard]] std::expected<BackupResult, std::string> write_backup(const CollectedBackup& collected);

void to_json(nlohmann::ordered_json& j, const BackupResult& result);

}  // namespace virelda::store
