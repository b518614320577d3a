#include "store/backup.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/product.hpp"
#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "store/atomic_write.hpp"
#include "store/media_paths.hpp"
#include "store/zip_writer.hpp"

namespace virelda::store {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGedcomEntry = "gedcom.ged";
constexpr std::string_view kPlacesEntry = "places.json";
constexpr std::string_view kMediaLabel = "Foto's in de back-up zetten…";

// A value that names a file outside the tree folder, whatever system wrote it.
bool names_outside(std::string_view slashed) {
  if (slashed.starts_with('/') || (slashed.size() >= 2 && slashed[1] == ':')) return true;
  if (slashed.size() > 4 && slashed.starts_with("file:")) return true;
  for (std::size_t start = 0;;) {
    const std::size_t end = slashed.find('/', start);
    if (slashed.substr(start, end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// The entry name of a value inside the tree folder, or nothing.
std::optional<std::string> entry_name(std::string_view value) {
  std::string slashed(value);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  if (names_outside(slashed)) return std::nullopt;
  std::string_view name = slashed;
  while (name.starts_with("./")) name.remove_prefix(2);
  return std::string(name);
}

// The file behind an entry when it is a regular file that lies inside the
// tree folder once every symbolic link is followed.
std::optional<BackupFile> checked_file(const fs::path& base, std::string entry) {
  BackupFile file;
  file.path = base / entry;
  std::error_code ec;
  const fs::path folder = base.empty() ? fs::current_path(ec) : base;
  auto inside = contained_path(folder, file.path);
  if (!inside || !fs::is_regular_file(*inside, ec)) return std::nullopt;
  file.source = std::move(*inside);
  file.entry = std::move(entry);
  return file;
}

// The name of the tree file without its extension, which every archive starts with.
std::string backup_stem(const fs::path& tree_file) {
  return tree_file.has_filename() ? base::path_text(tree_file.stem()) : std::string(base::product::kName);
}

// Fills the archive at `temp`; adds the stored files' sizes to `bytes`.
std::expected<void, std::string> write_archive(const CollectedBackup& collected, const fs::path& temp,
                                               std::uint64_t& bytes) {
  auto zip = ZipWriter::create(temp);
  if (!zip) return std::unexpected(std::move(zip.error()));
  // The text can be as large as the tree: the archive reads it where it is.
  if (auto added = zip->add_borrowed_bytes(kGedcomEntry, collected.gedcom7); !added) return added;
  const std::uint64_t count = collected.files.size();
  for (std::uint64_t i = 0; i < count; ++i) {
    const BackupFile& file = collected.files[i];
    std::error_code ec;
    const std::uint64_t size = fs::file_size(file.source, ec);
    // The path was checked with its links resolved; not following a link put
    // in its place since then keeps it from leading elsewhere.
    ZipWriter::FileEntry entry{.source = file.source,
                               .shown = file.path,
                               .no_follow = true,
                               .stored = zip_stores(file.path, ZipImages::StoreAll),
                               .progress = {kMediaLabel, i, count}};
    if (auto added = zip->add_file(file.entry, std::move(entry)); !added) return added;
    bytes += ec ? 0 : size;
  }
  const std::string comment = base::tr_args("Back-up gemaakt met {naam} - {site}",
                                            {{"naam", base::product::kFullName}, {"site", base::product::kWebsite}});
  if (auto set = zip->set_comment(comment); !set) return set;
  return zip->close();
}

}  // namespace

std::expected<void, std::string> check_backup_date(std::string_view date) {
  const bool valid = date.size() == 10 &&
                     std::all_of(date.begin(), date.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
  if (!valid) return std::unexpected(base::tr_args("ongeldige datum: {datum}", {{"datum", date}}));
  return {};
}

std::string backup_archive_name(const fs::path& tree_file, std::string_view date, std::uint64_t n) {
  const std::string stem = backup_stem(tree_file);
  return n <= 1 ? fmt::format("{}_{}.zip", stem, date) : fmt::format("{}_{} ({}).zip", stem, date, n);
}

void remove_stale_backup_files(const fs::path& tree_file) {
  const std::string start = backup_stem(tree_file) + "_";
  remove_stale_temp_files(tree_file.parent_path(), [&](std::string_view name) {
    if (!name.starts_with(start) || !name.ends_with(".zip")) return false;
    name.remove_prefix(start.size());
    name.remove_suffix(4);
    return check_backup_date(name).has_value();
  });
}

std::vector<std::string> backup_media_values(const gedcom::Document& doc) {
  std::vector<std::string> values;
  for (const gedcom::Record& record : doc.records) {
    if (record->tag != "OBJE") continue;
    for (std::string_view tag : {"FILE", "_ORIG"}) {
      for (const gedcom::Node& line : record->children)
        if (line.tag == tag && !line.value.empty()) values.push_back(line.value.str());
    }
  }
  return values;
}

std::expected<CollectedBackup, std::string> collect_backup(const std::optional<fs::path>& tree_file,
                                                           std::string_view date, std::string gedcom7,
                                                           std::span<const std::string> media_values) {
  if (auto valid = check_backup_date(date); !valid) return std::unexpected(valid.error());
  if (!tree_file) return std::unexpected("Sla het bestand eerst op; de back-up komt ernaast.");
  CollectedBackup collected;
  collected.tree_file = *tree_file;
  collected.date = date;
  collected.gedcom7 = std::move(gedcom7);
  const fs::path base = media_base_folder(tree_file);

  const auto already_collected = [&](std::string_view entry) {
    return std::any_of(collected.files.begin(), collected.files.end(),
                       [&](const BackupFile& f) { return f.entry == entry; });
  };
  for (const std::string& value : media_values) {
    std::optional<std::string> entry = entry_name(value);
    // "gedcom.ged" is the tree's own entry; a photo of that name cannot have it.
    std::optional<BackupFile> file;
    if (entry && *entry != kGedcomEntry) {
      // Names differing only in case are two files here, so both are kept;
      // the same name twice is one file, stored once.
      if (already_collected(*entry)) continue;
      file = checked_file(base, std::move(*entry));
    }
    if (file)
      collected.files.push_back(std::move(*file));
    else
      collected.skipped.push_back(value);
  }
  if (!already_collected(kPlacesEntry)) {
    if (auto places = checked_file(base, std::string(kPlacesEntry))) collected.files.push_back(std::move(*places));
  }
  return collected;
}

std::expected<BackupResult, std::string> write_backup(const CollectedBackup& collected) {
  const base::ProgressJob job("Back-up maken…");
  BackupResult result;
  result.bytes = collected.gedcom7.size();
  result.media = static_cast<std::uint64_t>(std::count_if(collected.files.begin(), collected.files.end(),
                                                          [](const BackupFile& f) { return f.entry != kPlacesEntry; }));
  result.skipped = collected.skipped;
  // Written beside the first name under a temporary one, and named only once
  // whole: a backup killed midway leaves no archive that looks like one,
  // only a temporary file that the next open of the tree removes.
  const fs::path folder = collected.tree_file.parent_path();
  const fs::path prepared_name = folder / backup_archive_name(collected.tree_file, collected.date, 1);
  auto prepared = prepare_write_at(prepared_name,
                                   [&](const fs::path& temp) { return write_archive(collected, temp, result.bytes); });
  if (!prepared) return std::unexpected(write_error_text(prepared_name, prepared.error()));
  // The first free name: none is ever replaced, whoever took it meanwhile.
  for (std::uint64_t n = 1;; ++n) {
    const std::string name = backup_archive_name(collected.tree_file, collected.date, n);
    auto placed = prepared->place_new(name);
    if (placed) {
      result.path = base::path_text(folder / name);
      return result;
    }
    if (placed.error().code != std::errc::file_exists)
      return std::unexpected(write_error_text(folder / name, placed.error()));
  }
}

void to_json(nlohmann::ordered_json& j, const BackupResult& result) {
  j = nlohmann::ordered_json{
      {"path", result.path}, {"bytes", result.bytes}, {"media", result.media}, {"skipped", result.skipped}};
}

}  // namespace virelda::store
