#pragma once
// The one ZIP writer of the program, for the backups and the export packages:
// entries made from bytes in memory or streamed from files, each stamped with
// the clock's time in the ZIP's two-second form, a comment, and the ZIP64
// form where an entry or the archive needs it. The archive is written when it
// is closed; the caller puts it in place (through `write_file_atomically_at`
// or `prepare_write_at`), so a reader never sees half an archive.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/clock.hpp"

// libzip's handles, as <zip.h> declares them.
struct zip;
struct zip_source;

namespace virelda::store {

// Which image files go in uncompressed. Compressed image formats gain nothing
// from deflating; the backup stores every image, the package deflates the
// uncompressed ones (TIFF and BMP).
enum class ZipImages { StoreAll, DeflateUncompressed };

// True when `file` is to be stored rather than deflated under `rule`.
[[nodiscard]] bool zip_stores(const std::filesystem::path& file, ZipImages rule);

// The moment in the two-second MS-DOS form of the entries; a year the form
// cannot hold becomes 1980-01-01 00:00:00.
struct DosTime {
  std::uint16_t time = 0;
  std::uint16_t date = (1 << 5) | 1;

  friend bool operator==(const DosTime&, const DosTime&) = default;
};
[[nodiscard]] DosTime dos_time(const UtcTime& time);

// The progress a streamed file reports as its copy begins.
struct ZipProgress {
  std::string_view label;
  std::uint64_t index = 0;
  std::uint64_t count = 0;
};

class ZipWriter {
 public:
  // Creates (or empties) the archive at `path`; "zip: <error>" on failure.
  // `level` is the deflate level of its entries, 1 (fastest) to 9; 0 is
  // zlib's default.
  [[nodiscard]] static std::expected<ZipWriter, std::string> create(const std::filesystem::path& path,
                                                                    std::uint32_t level = 0);
  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) noexcept;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  // An archive dropped unclosed is discarded: nothing more is written.
  ~ZipWriter();

  // A deflated entry holding `bytes`, kept until the archive is closed.
  [[nodiscard]] std::expected<void, std::string> add_bytes(std::string_view name, std::string bytes);
  // The same without a copy: the caller keeps `bytes` alive and unchanged
  // until the archive is closed or dropped.
  [[nodiscard]] std::expected<void, std::string> add_borrowed_bytes(std::string_view name, std::string_view bytes);

  // An entry streamed from `source` when the archive is closed, in pieces, so
  // that no file is held whole in memory. `source` is opened as a regular
  // file only, without following a link put in its place (`no_follow`) when
  // the caller checked it with its links resolved. A failure to open or read
  // it fails `close` with "<shown path>: <error>".
  struct FileEntry {
    std::filesystem::path source;
    std::filesystem::path shown;  // the path named in an error
    bool no_follow = false;
    bool stored = false;
    ZipProgress progress;
  };
  [[nodiscard]] std::expected<void, std::string> add_file(std::string_view name, FileEntry file);

  [[nodiscard]] std::expected<void, std::string> set_comment(std::string_view comment);

  // Writes the archive; the first file's failure or "zip: <error>".
  [[nodiscard]] std::expected<void, std::string> close();

 private:
  ZipWriter(::zip* archive, std::uint32_t level);
  std::expected<void, std::string> add(std::string_view name, ::zip_source* source, bool stored);

  ::zip* zip_ = nullptr;
  std::uint32_t level_ = 0;
  std::vector<std::unique_ptr<std::string>> buffers_;  // the bytes of `add_bytes` until `close`
  std::unique_ptr<std::string> first_error_;           // where the streamed files put their failure
};

}  // namespace virelda::store
