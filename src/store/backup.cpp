#include "store/backup.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "base/product.hpp"
#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "store/atomic_write.hpp"
#include "store/clock.hpp"
#include "store/media_paths.hpp"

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

std::string zip_error_text(zip_error_t* error) { return fmt::format("zip: {}", zip_error_strerror(error)); }

std::string zip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_text(&error);
  zip_error_fini(&error);
  return text;
}

// The moment in the two-second MS-DOS form the entries carry; a year the form
// cannot hold becomes 1980-01-01 00:00:00.
struct DosTime {
  zip_uint16_t time = 0;
  zip_uint16_t date = (1 << 5) | 1;
};

DosTime dos_time(const UtcTime& t) {
  if (t.year < 1980 || t.year > 2107) return {};
  return DosTime{static_cast<zip_uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2)),
                 static_cast<zip_uint16_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day)};
}

// Streams one collected file into its entry when libzip asks for it, so that
// no file is ever held whole in memory, and reports the step as it begins.
struct FileSource {
  const BackupFile* file = nullptr;
  std::uint64_t size = 0;
  std::uint64_t index = 0;
  std::uint64_t count = 0;
  std::string* first_error = nullptr;  // the first failure to open or read, for the answer
  int fd = -1;
  zip_error_t error{};

  zip_int64_t fail(int zip_code, std::error_code cause) {
    if (first_error->empty()) *first_error = base::io_error_text(file->path, cause);
    zip_error_set(&error, zip_code, cause.category() == std::system_category() ? cause.value() : 0);
    return -1;
  }

  zip_int64_t open_file() {
    // The path was checked with its links resolved; O_NOFOLLOW keeps a link
    // put in its place since then from leading elsewhere, and a pipe put
    // there is refused instead of waited on.
    auto opened = base::open_regular_file(file->source, O_NOFOLLOW);
    if (!opened) return fail(ZIP_ER_OPEN, opened.error());
    fd = *opened;
    return 0;
  }

  zip_int64_t read_some(void* data, zip_uint64_t length) {
    for (;;) {
      const ssize_t got = ::read(fd, data, std::min<zip_uint64_t>(length, 8192));
      if (got >= 0) return got;
      if (errno != EINTR) return fail(ZIP_ER_READ, std::error_code(errno, std::system_category()));
    }
  }

  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<FileSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        base::report_progress(kMediaLabel, self->index, self->count);
        return self->open_file();
      case ZIP_SOURCE_READ:
        return self->read_some(data, length);
      case ZIP_SOURCE_CLOSE:
        ::close(std::exchange(self->fd, -1));
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = self->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, length);
      case ZIP_SOURCE_FREE:
        if (self->fd >= 0) ::close(self->fd);
        zip_error_fini(&self->error);
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

class ArchiveWriter {
 public:
  ArchiveWriter(const CollectedBackup& collected, DosTime time) : collected_(collected), time_(time) {}

  // Fills the archive at `temp`; adds the stored files' sizes to `bytes`.
  std::expected<void, std::string> write(const fs::path& temp, std::uint64_t& bytes) {
    int code = 0;
    zip_ = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (zip_ == nullptr) return std::unexpected(zip_error_text(code));
    auto filled = fill(bytes);
    if (filled && zip_close(zip_) == 0) return {};
    std::string error = !filled                 ? filled.error()
                        : !first_error_.empty() ? first_error_
                                                : zip_error_text(zip_get_error(zip_));
    zip_discard(zip_);
    return std::unexpected(std::move(error));
  }

 private:
  std::expected<void, std::string> fill(std::uint64_t& bytes) {
    const std::string& text = collected_.gedcom7;
    if (auto added = add(kGedcomEntry, zip_source_buffer(zip_, text.data(), text.size(), 0), false); !added)
      return added;
    const std::uint64_t count = collected_.files.size();
    for (std::uint64_t i = 0; i < count; ++i) {
      const BackupFile& file = collected_.files[i];
      std::error_code ec;
      const std::uint64_t size = fs::file_size(file.source, ec);
      auto* state = new FileSource{&file, ec ? 0 : size, i, count, &first_error_};
      zip_error_init(&state->error);
      zip_source_t* source = zip_source_function(zip_, &FileSource::callback, state);
      if (source == nullptr) {
        zip_error_fini(&state->error);
        delete state;
        return std::unexpected(zip_error_text(zip_get_error(zip_)));
      }
      // Photos are compressed already; storing them saves time and no space.
      if (auto added = add(file.entry, source, is_image_file(file.path)); !added) return added;
      bytes += ec ? 0 : size;
    }
    const std::string comment = base::tr_args("Back-up gemaakt met {naam} - {site}",
                                              {{"naam", base::product::kFullName}, {"site", base::product::kWebsite}});
    if (zip_set_archive_comment(zip_, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
      return std::unexpected(zip_error_text(zip_get_error(zip_)));
    return {};
  }

  std::expected<void, std::string> add(std::string_view entry, zip_source_t* source, bool stored) {
    if (source == nullptr) return std::unexpected(zip_error_text(zip_get_error(zip_)));
    const std::string name(entry);
    const zip_int64_t index = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return std::unexpected(zip_error_text(zip_get_error(zip_)));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip_, at, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_dostime(zip_, at, time_.time, time_.date, 0) != 0)
      return std::unexpected(zip_error_text(zip_get_error(zip_)));
    return {};
  }

  const CollectedBackup& collected_;
  DosTime time_;
  zip_t* zip_ = nullptr;
  std::string first_error_;
};

}  // namespace

std::expected<void, std::string> check_backup_date(std::string_view date) {
  const bool valid = date.size() == 10 &&
                     std::all_of(date.begin(), date.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
  if (!valid) return std::unexpected(fmt::format("ongeldige datum: {}", date));
  return {};
}

std::expected<fs::path, std::string> take_backup_archive(const fs::path& tree_file, std::string_view date) {
  const std::string stem =
      tree_file.has_filename() ? base::path_text(tree_file.stem()) : std::string(base::product::kName);
  const fs::path folder = tree_file.parent_path();
  fs::path archive = folder / fmt::format("{}_{}.zip", stem, date);
  for (std::uint64_t n = 2;; ++n) {
    // Made exclusively, so that two backups at once never take one name.
    const int fd = ::open(archive.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return archive;
    }
    if (errno != EEXIST) return std::unexpected(base::io_error_text(archive, {errno, std::system_category()}));
    archive = folder / fmt::format("{}_{} ({}).zip", stem, date, n);
  }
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
  const DosTime time = dos_time(utc_time(unix_seconds(now())));
  auto archive = take_backup_archive(collected.tree_file, collected.date);
  if (!archive) return std::unexpected(std::move(archive.error()));
  BackupResult result;
  result.path = base::path_text(*archive);
  result.bytes = collected.gedcom7.size();
  result.media = static_cast<std::uint64_t>(std::count_if(collected.files.begin(), collected.files.end(),
                                                          [](const BackupFile& f) { return f.entry != kPlacesEntry; }));
  result.skipped = collected.skipped;
  ArchiveWriter writer(collected, time);
  auto written =
      write_file_atomically_at(*archive, [&](const fs::path& temp) { return writer.write(temp, result.bytes); });
  if (!written) {
    ::unlink(archive->c_str());  // the empty file that held the name
    return std::unexpected(std::move(written.error().text));
  }
  return result;
}

void to_json(nlohmann::ordered_json& j, const BackupResult& result) {
  j = nlohmann::ordered_json{
      {"path", result.path}, {"bytes", result.bytes}, {"media", result.media}, {"skipped", result.skipped}};
}

}  // namespace virelda::store
