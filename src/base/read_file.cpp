/*
 * Opens files for reading once the open descriptor has proved to be a regular file, then reads,
 * samples or compares their bytes. read_whole_file and same_contents both start at
 * open_regular_file, while read_file_start works on a descriptor the caller already holds.
 * Failures come back as error codes, from errno or from a small category for pipes and devices;
 * same_contents folds them into false. The loops that read accept short counts, start again after
 * EINTR and take 0 as the end of the file.
 */
#include "base/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/texts.hpp"

namespace virelda::base {

namespace {

class FileKindCategory final : public std::error_category {
 public:
  [[nodiscard]] const char* name() const noexcept override { return "virelda.file_kind"; }
  [[nodiscard]] std::string message(int) const override { return tr("geen gewoon bestand"); }
};

// Has to run straight after the call that failed, because a later library call may overwrite
// errno.
std::error_code last_error() { return {errno, std::system_category()}; }

}  // namespace

std::error_code not_a_regular_file() {
  static const FileKindCategory category;
  // An error_code refers to its category and categories compare by address, so there is one static
  // object. The value is 1 because 0 would test as no error.
  return {1, category};
}

std::error_code file_kind_error(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return std::make_error_code(std::errc::is_a_directory);
  return not_a_regular_file();
}

std::expected<UniqueFd, std::error_code> open_regular_file(const std::filesystem::path& path, int flags) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags));
  if (!fd) return std::unexpected(last_error());
  struct stat info {};
  std::error_code error = ::fstat(fd.get(), &info) != 0 ? last_error() : file_kind_error(info.st_mode);
  // A file system in user space may pass the flag on; reads of the file are
  // to wait for their data as usual.
  if (!error && ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) error = last_error();
  if (error) return std::unexpected(error);
  return fd;
}

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path) {
  const auto opened = open_regular_file(path);
  if (!opened) return std::unexpected(opened.error());
  const int fd = opened->get();
  std::string bytes;
  struct stat info {};
  // The size is only a hint to save regrowing: the file may change meanwhile, and some, as under
  // /proc, report 0 yet have content. The loop below decides where the file ends.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::expected<std::size_t, std::error_code> read_file_start(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n = ::pread(fd, bytes + filled, size - filled, static_cast<off_t>(filled));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    filled += static_cast<std::size_t>(n);
  }
  return filled;
}

namespace {

// Fills `buffer` from `fd` as far as the file goes; the count read, or -1.
ssize_t read_full(int fd, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

bool same_contents(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto first = open_regular_file(a);
  if (!first) return false;
  const auto second = open_regular_file(b);
  if (!second) return false;
  struct stat info_a {};
  struct stat info_b {};
  if (::fstat(first->get(), &info_a) != 0 || ::fstat(second->get(), &info_b) != 0 || info_a.st_size != info_b.st_size)
    return false;
  static constexpr std::size_t kPiece = 1 << 16;
  const auto left = std::make_unique<char[]>(kPiece);
  const auto right = std::make_unique<char[]>(kPiece);
  while (true) {
    const ssize_t n = read_full(first->get(), left.get(), kPiece);
    const ssize_t m = read_full(second->get(), right.get(), kPiece);
    // read_full comes up short only at the end of a file, so unequal counts mean the lengths
    // differ after all, for instance because one file changed after fstat.
    if (n < 0 || n != m) return false;
    if (n == 0) return true;
    if (std::memcmp(left.get(), right.get(), static_cast<std::size_t>(n)) != 0) return false;
  }
}

}  // namespace virelda::base
