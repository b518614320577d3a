#include "store/save.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/worker_pool.hpp"
#include "gedcom/writer.hpp"
#include "store/atomic_write.hpp"
#include "store/clock.hpp"
#include "store/file_copy.hpp"
#include "store/file_fingerprint.hpp"
#include "store/gedcom7_out.hpp"
#include "store/header.hpp"
#include "store/media_paths.hpp"

namespace virelda::store {

namespace fs = std::filesystem;

namespace {

// The text after the last dot of the file name, unless that dot starts it.
std::optional<std::string> extension_of(const fs::path& path) {
  std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string stem_of(const fs::path& path) {
  std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::string error_message(const WriteError& error) { return error.code ? error.code.message() : error.text; }

bool same_file_name(const fs::path& a, const fs::path& b) { return a.lexically_normal() == b.lexically_normal(); }

std::string gedcom7_bytes(const gedcom::Document& doc) { return gedcom::write_gedcom(to_gedcom7(doc)); }

// The folder media values resolve against once the tree lives at `target`.
fs::path absolute_folder(const fs::path& folder) {
  std::error_code ignored;
  fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ignored);
  return absolute.lexically_normal();
}

bool relocate_line(gedcom::Node& line, const fs::path& from, const fs::path& to, std::size_t& changed) {
  bool any = false;
  if ((line.tag == "FILE" || line.tag == "_ORIG") && line.value.has_value() && !line.value.empty()) {
    const std::string_view value = line.value.view();
    if (value.front() != '/' && value.front() != '\\' && !is_foreign_absolute(value)) {
      const fs::path file = resolve_media_path(from, value).lexically_normal();
      std::string moved = file.lexically_relative(to).generic_string();
      if (moved.empty()) moved = file.generic_string();
      if (moved != value) {
        line.value = moved;
        ++changed;
        any = true;
      }
    }
  }
  for (gedcom::Node& child : line.children) any = relocate_line(child, from, to, changed) || any;
  return any;
}

// A "voor-gedcom7" copy beside `tree` that holds its bytes: one that a save
// killed after making it left behind.
std::optional<fs::path> earlier_conversion_copy(const fs::path& tree) {
  std::error_code error;
  const fs::path folder = tree.parent_path().empty() ? fs::path(".") : tree.parent_path();
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& candidate = it->path();
    std::error_code kind;
    if (it->is_symlink(kind) || !it->is_regular_file(kind)) continue;
    if (!is_side_copy_name(tree, candidate.filename().string(), kBeforeGedcom7)) continue;
    if (base::same_contents(candidate, tree)) return tree.parent_path() / candidate.filename();
  }
  return std::nullopt;
}

constexpr std::string_view kChangedOnDisk =
    "{bestand}: sinds het openen op schijf gewijzigd; sla op onder een andere naam of open het opnieuw";

// Whether `real` (a target after its links) is the file the tree was read
// from or last saved to, under whatever name it was reached.
bool is_own_file(const Project& project, const fs::path& real) {
  if (!project.path) return false;
  std::error_code error;
  if (fs::equivalent(*project.path, real, error)) return true;
  const auto own = link_target(*project.path);
  return own && own->lexically_normal() == real.lexically_normal();
}

// Another window, or another program, may have saved the tree's file since
// this tree was read from it: writing over it now would drop what that one
// wrote, and the next save would drop it from the ".bak" too. A file that is
// gone holds nothing to lose.
std::expected<void, std::string> check_still_as_read(const Project& project, const fs::path& target,
                                                     const fs::path& real) {
  if (!project.on_disk || !is_own_file(project, real)) return {};
  auto found = compare_on_disk(real, *project.on_disk);
  if (!found) return std::unexpected(base::io_error_text(target, found.error()));
  if (*found == OnDisk::Changed)
    return std::unexpected(base::tr_args(kChangedOnDisk, {{"bestand", base::path_text(target)}}));
  return {};
}

// True when the tree's file still holds what the tree was read from or saved as.
bool file_as_read(const Project& project) {
  if (!project.path || !project.on_disk) return false;
  const auto found = compare_on_disk(*project.path, *project.on_disk);
  return found && *found == OnDisk::Unchanged;
}

bool has_media_value(const gedcom::Node& line) {
  if ((line.tag == "FILE" || line.tag == "_ORIG") && !line.value.empty()) return true;
  for (const gedcom::Node& child : line.children)
    if (has_media_value(child)) return true;
  return false;
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const SaveResult& r) {
  j = nlohmann::ordered_json::object();
  j["path"] = r.path;
  j["bytes"] = r.bytes;
  j["backup"] = r.backup ? nlohmann::ordered_json(*r.backup) : nullptr;
  j["converted"] = r.converted ? nlohmann::ordered_json(*r.converted) : nullptr;
}

std::string timestamp_now() {
  const UtcTime t = utc_time(unix_seconds(now()));
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

fs::path backup_path(const fs::path& target) {
  std::string extension = extension_of(target).value_or("ged");
  fs::path bak = target;
  return bak.replace_extension(extension + ".bak");
}

fs::path side_copy_path(const fs::path& named, std::string_view tag) {
  const fs::path path = link_target(named).value_or(named);
  const fs::path folder = path.parent_path();
  const std::string base = fmt::format("{}-{}-{}", path.has_filename() ? stem_of(path) : "", tag, timestamp_now());
  fs::path candidate = folder / (base + ".ged");
  std::error_code ignored;
  for (int n = 2; fs::exists(candidate, ignored); ++n) candidate = folder / fmt::format("{}-{}.ged", base, n);
  return candidate;
}

std::expected<fs::path, std::string> copy_side_copy(const fs::path& path, std::string_view tag) {
  const fs::path destination = side_copy_path(path, tag);
  auto copied = copy_file_durably(path, destination);
  if (!copied) return std::unexpected(base::tr_args("momentopname: {fout}", {{"fout", copied.error().message()}}));
  return destination;
}

std::expected<fs::path, std::string> write_side_copy(const Project& project, std::string_view tag) {
  if (!project.path) return std::unexpected("geen bestandsnaam");
  // The file's own bytes only while they are this tree's: another window may
  // have saved over it meanwhile.
  if (!project.dirty && file_as_read(project)) return copy_side_copy(*project.path, tag);
  const fs::path destination = side_copy_path(*project.path, tag);
  auto written = write_file_atomically(destination, gedcom7_bytes(project.doc));
  if (!written)
    return std::unexpected(base::tr_args("momentopname: {fout}", {{"fout", error_message(written.error())}}));
  return destination;
}

bool is_side_copy_name(const fs::path& tree, std::string_view name, std::string_view tag) {
  const std::string start = fmt::format("{}-{}-", tree.has_filename() ? stem_of(tree) : "", tag);
  return name.size() > start.size() + 4 && name.starts_with(start) && name.ends_with(".ged");
}

void remove_stale_save_files(const fs::path& tree) {
  const fs::path file = link_target(tree).value_or(tree);
  const std::string own = file.filename().string();
  const std::string bak = backup_path(file).filename().string();
  remove_stale_temp_files(file.parent_path(), [&](std::string_view name) {
    return name == own || name == bak || is_side_copy_name(file, name, kBeforeGedcom7) ||
           is_side_copy_name(file, name, kBeforeMerge);
  });
}

std::size_t relocate_media_paths(gedcom::Document& doc, const fs::path& from, const fs::path& to) {
  const fs::path from_folder = absolute_folder(from);
  const fs::path to_folder = absolute_folder(to);
  if (from_folder == to_folder) return 0;
  std::size_t changed = 0;
  for (gedcom::Record& record : doc.records) {
    // The header's FILE names the tree file itself, not a photo.
    if (record->tag == "HEAD" || !has_media_value(*record)) continue;
    gedcom::Node copy = *record;
    if (relocate_line(copy, from_folder, to_folder, changed)) record = gedcom::Record(std::move(copy));
  }
  return changed;
}

std::expected<SaveResult, std::string> save_document(Project& project, const std::optional<fs::path>& requested) {
  if (!requested && !project.path) return std::unexpected("geen bestandsnaam");
  const fs::path target = requested ? *requested : *project.path;
  // Through a link the tree stays where the link points: that file is
  // written and its safety copies go beside it; the link stays a link.
  const auto real = link_target(target);
  if (!real) return std::unexpected(base::io_error_text(target, real.error()));
  struct stat on_disk {};
  const bool target_exists = ::stat(real->c_str(), &on_disk) == 0;
  // Reading a pipe for its safety copy would wait for ever; a folder or a
  // device is no tree file to replace.
  if (target_exists) {
    if (const std::error_code kind = base::file_kind_error(on_disk.st_mode))
      return std::unexpected(base::io_error_text(target, kind));
  }
  remove_stale_save_files(*real);

  // The header is stamped on a copy (records are shared, so it is cheap): the
  // open tree takes it over only once the file is written, so a failed "save
  // as" leaves the tree naming the file it came from.
  gedcom::Document saved = project.doc;
  saved.encoding = gedcom::TextEncoding::Utf8;
  saved.bom = false;
  ensure_head(saved);
  stamp_head(saved, target.has_filename() ? base::path_text(target.filename()) : std::string());

  // Saving into another folder: relative photo paths must still name the same
  // files, in the written file and in the tree that now lives there. The
  // history is moved along, so an undo cannot bring back the old frame.
  const fs::path old_base = media_base_folder(project);
  const fs::path new_base = media_base_folder(std::optional<fs::path>(target));
  const bool moves = relocate_media_paths(saved, old_base, new_base) > 0;

  // The file on disk is read and compared while the text is made, so the
  // check costs no time of its own on a large tree.
  std::string bytes;
  std::expected<void, std::string> unchanged;
  base::run_together([&] { bytes = gedcom7_bytes(saved); },
                     [&] {
                       if (target_exists) unchanged = check_still_as_read(project, target, *real);
                     });
  if (!unchanged) return std::unexpected(std::move(unchanged.error()));

  SaveResult result;
  // The copy this save makes; while the target is not yet replaced, the
  // target itself still holds the same bytes, so a failure takes it back.
  std::optional<fs::path> made_copy;
  const auto failed = [&](std::string text) -> std::unexpected<std::string> {
    if (made_copy) ::unlink(made_copy->c_str());
    return std::unexpected(std::move(text));
  };
  if (project.v551 && project.path && same_file_name(*project.path, target) && target_exists) {
    std::optional<fs::path> copy = earlier_conversion_copy(*real);
    if (!copy) {
      auto made = copy_side_copy(*real, kBeforeGedcom7);
      if (!made) return std::unexpected(made.error());
      copy = made_copy = *made;
    }
    result.converted = base::path_text(*copy);
  }
  if (target_exists) {
    const fs::path bak = backup_path(*real);
    // The old file itself becomes the backup: the new one is put in its place by
    // a rename, so the backup's bytes are never touched and need no copy.
    auto kept = keep_file_as(*real, bak);
    if (!kept) return failed("backup: " + kept.error().message());
    result.backup = base::path_text(bak);
  }
  // What the next save compares the file with, made while it is written.
  std::expected<void, WriteError> written;
  FileFingerprint fingerprint;
  base::run_together([&] { written = write_file_atomically(*real, bytes); },
                     [&] { fingerprint = fingerprint_of(bytes); });
  if (!written) {
    const std::string_view step =
        written.error().step == WriteError::Step::Rename ? "hernoemen: {fout}" : "schrijven: {fout}";
    return failed(base::tr_args(step, {{"fout", error_message(written.error())}}));
  }

  project.doc = std::move(saved);
  project.on_disk = std::move(fingerprint);
  touch(project);
  if (moves) {
    for (auto* stack : {&project.undo, &project.redo})
      for (Snapshot& snapshot : *stack) relocate_media_paths(snapshot.doc, old_base, new_base);
  }
  project.path = target;
  project.dirty = false;
  project.v551 = false;
  project.migrated = 0;
  result.path = base::path_text(target);
  result.bytes = bytes.size();
  return result;
}

}  // namespace virelda::store
