/*
 * Takes the size and SHA-256 of bytes in memory, and checks a file on disk against such a pair.
 */
#include "store/file_fingerprint.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "base/read_file.hpp"
#include "store/sha256.hpp"

namespace virelda::store {

FileFingerprint fingerprint_of(std::string_view bytes) { return FileFingerprint{bytes.size(), sha256_hex(bytes)}; }

std::expected<OnDisk, std::error_code> compare_on_disk(const std::filesystem::path& file,
                                                       const FileFingerprint& fingerprint) {
  auto opened = base::open_regular_file(file);
  if (!opened) {
    if (opened.error() == std::errc::no_such_file_or_directory) return OnDisk::Gone;
    // A folder or a pipe in the tree's place holds no tree at all.
    if (opened.error() == base::not_a_regular_file() || opened.error() == std::errc::is_a_directory)
      return OnDisk::Changed;
    return std::unexpected(opened.error());
  }
  struct stat info {};
  // Size and digest both come from the one open descriptor, so a rename over the name in between
  // cannot mix two files.
  if (::fstat(opened->get(), &info) != 0) return std::unexpected(std::error_code(errno, std::system_category()));
  if (static_cast<std::uint64_t>(info.st_size) != fingerprint.size) return OnDisk::Changed;
  // An equal size proves nothing yet: an edit that keeps the length shows up only in the digest.
  auto digest = descriptor_sha256(opened->get());
  if (!digest) return std::unexpected(digest.error());
  return *digest == fingerprint.sha256 ? OnDisk::Unchanged : OnDisk::Changed;
}

}  // namespace virelda::store
