/*
 * Builds a ZIP archive with libzip, which only collects entries while they are added and reads
 * their data when close() writes the archive. Until then everything an entry points to must stay
 * alive: the writer owns the byte buffers and the shared first-error text, and each file entry has
 * a heap state that libzip frees through its callback. A file that cannot be opened or read
 * therefore shows up in close(), not when it is added. A writer destroyed without close() discards
 * its entries.
 */
#include "store/zip_writer.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/unique_fd.hpp"
#include "store/media_paths.hpp"

namespace virelda::store {
namespace fs = std::filesystem;

namespace {

// Upper bound of one read; handing libzip less than it asked for is fine, since only 0 means the
// end.
constexpr zip_uint64_t kReadPiece = 8192;

std::string zip_error_text(zip_error_t* error) { return fmt::format("zip: {}", zip_error_strerror(error)); }

// The text is copied out before zip_error_fini, which may free the string libzip handed over.
std::string zip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_text(&error);
  zip_error_fini(&error);
  return text;
}

std::string lower_extension(const fs::path& file) {
  std::string ext = file.extension().string();
  // Folds only A to Z, so the result does not depend on the locale.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return ext;
}

// Streams one file into its entry when libzip asks for it, and reports the
// step as it begins.
struct FileSource {
  ZipWriter::FileEntry file;
  std::uint64_t size = 0;
  // Points into the ZipWriter's heap string, whose address stays the same when the writer is
  // moved.
  std::string* first_error = nullptr;
  // Open only between libzip's open and close commands, so waiting entries hold no descriptors.
  base::UniqueFd fd{};
  zip_error_t error{};

  zip_int64_t fail(int zip_code, std::error_code cause) {
    // The first cause wins and names the file; libzip's own error carries only a code, with an
    // errno value just for system errors.
    if (first_error->empty()) *first_error = base::io_error_text(file.shown, cause);
    zip_error_set(&error, zip_code, cause.category() == std::system_category() ? cause.value() : 0);
    return -1;
  }

  zip_int64_t open_file() {
    // A pipe put in a file's place is refused instead of waited on.
    auto opened = base::open_regular_file(file.source, file.no_follow ? O_NOFOLLOW : 0);
    if (!opened) return fail(ZIP_ER_OPEN, opened.error());
    fd = std::move(*opened);
    return 0;
  }

  zip_int64_t read_some(void* data, zip_uint64_t length) {
    for (;;) {
      const ssize_t got = ::read(fd.get(), data, std::min(length, kReadPiece));
      if (got >= 0) return got;
      if (errno != EINTR) return fail(ZIP_ER_READ, std::error_code(errno, std::system_category()));
    }
  }

  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<FileSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        if (!self->file.progress.label.empty())
          base::report_progress(self->file.progress.label, self->file.progress.index, self->file.progress.count);
        return self->open_file();
      case ZIP_SOURCE_READ:
        return self->read_some(data, length);
      case ZIP_SOURCE_CLOSE:
        self->fd.reset();
        return 0;
      case ZIP_SOURCE_STAT: {
        // The size known beforehand lets libzip choose the ZIP64 form for an
        // entry of 4 GiB or more.
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = self->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, length);
      // The last command libzip sends: the state deletes itself here, so nothing else may free it
      // once its source exists.
      case ZIP_SOURCE_FREE:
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

}  // namespace

bool zip_stores(const fs::path& file, ZipImages rule) {
  if (!is_image_file(file)) return false;
  if (rule == ZipImages::StoreAll) return true;
  // For files that count as images, "a.jpg" is stored under any rule, while "a.TIF" becomes ".tif"
  // and is stored only under StoreAll.
  const std::string ext = lower_extension(file);
  return ext != ".tif" && ext != ".tiff" && ext != ".bmp";
}

DosTime dos_time(const UtcTime& t) {
  // The DOS year is a 7-bit offset from 1980, so 2107 is the last that fits.
  if (t.year < 1980 || t.year > 2107) return {};
  // 13:45:30 packs to 26624 + 1440 + 15 = 28079, and 2024-05-17 to 22528 + 160 + 17 = 22705.
  // Seconds are halved, so 31 also gives 15.
  return DosTime{static_cast<std::uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2)),
                 static_cast<std::uint16_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day)};
}

ZipWriter::ZipWriter(::zip* archive, std::uint32_t level)
    : zip_(archive), level_(level), first_error_(std::make_unique<std::string>()) {}

// The source is left with a null archive, so its destructor discards nothing.
ZipWriter::ZipWriter(ZipWriter&& other) noexcept
    : zip_(std::exchange(other.zip_, nullptr)),
      level_(other.level_),
      buffers_(std::move(other.buffers_)),
      first_error_(std::move(other.first_error_)) {}

ZipWriter& ZipWriter::operator=(ZipWriter&& other) noexcept {
  if (this != &other) {
    // Discarded before the buffers and the error text are replaced, because the old archive's
    // sources still point at them.
    if (zip_ != nullptr) zip_discard(zip_);
    zip_ = std::exchange(other.zip_, nullptr);
    level_ = other.level_;
    buffers_ = std::move(other.buffers_);
    first_error_ = std::move(other.first_error_);
  }
  return *this;
}

ZipWriter::~ZipWriter() {
  if (zip_ != nullptr) zip_discard(zip_);
}

std::expected<ZipWriter, std::string> ZipWriter::create(const fs::path& path, std::uint32_t level) {
  int code = 0;
  ::zip* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) return std::unexpected(zip_error_text(code));
  return ZipWriter(archive, level);
}

std::expected<void, std::string> ZipWriter::add(std::string_view name, ::zip_source* source, bool stored) {
  if (source == nullptr) return std::unexpected(zip_error_text(zip_get_error(zip_)));
  // libzip wants a terminated name, which a string_view does not promise.
  const std::string entry(name);
  const zip_int64_t index = zip_file_add(zip_, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // libzip takes over the source only when the add succeeds, so it is freed here and on no later
    // failure. For a file entry this also deletes its FileSource.
    zip_source_free(source);
    return std::unexpected(zip_error_text(zip_get_error(zip_)));
  }
  // The moment the entry is started, in UTC as the clock gives it.
  const DosTime time = dos_time(utc_time(unix_seconds(now())));
  const auto at = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(zip_, at, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : level_) != 0 ||
      zip_file_set_dostime(zip_, at, time.time, time.date, 0) != 0)
    return std::unexpected(zip_error_text(zip_get_error(zip_)));
  return {};
}

std::expected<void, std::string> ZipWriter::add_bytes(std::string_view name, std::string bytes) {
  // Each string has its own heap object: growing buffers_ must not move it, since a short text
  // lies inside the string itself and libzip keeps a pointer to it.
  const auto& kept = buffers_.emplace_back(std::make_unique<std::string>(std::move(bytes)));
  return add_borrowed_bytes(name, *kept);
}

// The caller keeps `bytes` alive and unchanged until close(); the 0 tells libzip not to free them.
std::expected<void, std::string> ZipWriter::add_borrowed_bytes(std::string_view name, std::string_view bytes) {
  return add(name, zip_source_buffer(zip_, bytes.data(), bytes.size(), 0), false);
}

std::expected<void, std::string> ZipWriter::add_file(std::string_view name, FileEntry file) {
  std::error_code ec;
  const std::uint64_t size = fs::file_size(file.source, ec);
  // Read before `file` is moved into the state.
  const bool stored = file.stored;
  // A missing file is not refused yet: its size counts as 0 and the open during close() reports
  // it.
  auto* state = new FileSource{std::move(file), ec ? 0 : size, first_error_.get()};
  zip_error_init(&state->error);
  zip_source_t* source = zip_source_function(zip_, &FileSource::callback, state);
  if (source == nullptr) {
    // Without a source libzip never sends the free command, so the state is cleaned up by hand.
    zip_error_fini(&state->error);
    delete state;
    return std::unexpected(zip_error_text(zip_get_error(zip_)));
  }
  return add(name, source, stored);
}

std::expected<void, std::string> ZipWriter::set_comment(std::string_view comment) {
  if (comment.size() > UINT16_MAX ||
      zip_set_archive_comment(zip_, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
    return std::unexpected(zip_error_text(zip_get_error(zip_)));
  return {};
}

// Ends the writer's use: zip_ is null afterwards, whether it succeeded or not, so nothing may be
// added later.
std::expected<void, std::string> ZipWriter::close() {
  if (zip_close(zip_) == 0) {
    zip_ = nullptr;
    buffers_.clear();
    return {};
  }
  // The recorded text is preferred because it names the file. It is copied before the discard,
  // which frees the archive's error; a failed zip_close leaves the archive open, so the discard is
  // needed.
  std::string error = !first_error_->empty() ? *first_error_ : zip_error_text(zip_get_error(zip_));
  zip_discard(std::exchange(zip_, nullptr));
  buffers_.clear();
  return std::unexpected(std::move(error));
}

}  // namespace virelda::store
