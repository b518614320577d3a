#include "store/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include <fmt/format.h>

#include "base/texts.hpp"

namespace virelda::store {
namespace fs = std::filesystem;

namespace {

std::atomic<unsigned long> temp_counter{0};

std::error_code last_error() { return std::error_code(errno, std::system_category()); }

WriteError failure(WriteError::Step step, const fs::path& path, std::error_code code) {
  return WriteError{step, code, base::io_error_text(path, code)};
}

// The temporary file, open for writing. The name carries the process id and a
// counter, so two saves never share one, in this process or another.
struct TempFile {
  fs::path path;
  int fd = -1;
  mode_t mode = 0;  // the permissions the target is to get
};

std::expected<TempFile, WriteError> create_temp(const fs::path& target) {
  struct stat existing {};
  const bool target_exists = ::stat(target.c_str(), &existing) == 0;
  for (int attempt = 0;; ++attempt) {
    TempFile temp;
    temp.path = target;
    temp.path += fmt::format(".tmp{}-{}", ::getpid(), temp_counter.fetch_add(1));
    // 0666 so that the umask applies, as for any new file; mkstemp would force 0600.
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;  // left behind by a process that died
      return std::unexpected(failure(WriteError::Step::Write, temp.path, last_error()));
    }
    struct stat created {};
    if (target_exists) {
      temp.mode = existing.st_mode & 07777;
    } else if (::fstat(temp.fd, &created) == 0) {
      temp.mode = created.st_mode & 07777;
    } else {
      temp.mode = 0644;
    }
    return temp;
  }
}

std::error_code sync_and_close(int fd, mode_t mode) {
  std::error_code error;
  if (::fchmod(fd, mode) != 0) error = last_error();
  // Flushing alone can leave an empty file after a power cut.
  if (!error && ::fsync(fd) != 0) error = last_error();
  if (::close(fd) != 0 && !error) error = last_error();
  return error;
}

void sync_directory(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened; a failure here cannot be undone, only reported
  // nowhere, so the file counts as written.
  ::fsync(fd);
  ::close(fd);
}

std::expected<void, WriteError> put_in_place(const TempFile& temp, const fs::path& target) {
  if (::rename(temp.path.c_str(), target.c_str()) != 0) {
    const std::error_code error = last_error();
    ::unlink(temp.path.c_str());
    return std::unexpected(failure(WriteError::Step::Rename, target, error));
  }
  sync_directory(target.parent_path());
  return {};
}

std::expected<void, WriteError> abandon(const TempFile& temp, WriteError error) {
  ::unlink(temp.path.c_str());
  return std::unexpected(std::move(error));
}

// Syncs and closes the filled temporary file and renames it over the target.
std::expected<void, WriteError> finish(const TempFile& temp, const fs::path& target) {
  if (const std::error_code error = sync_and_close(temp.fd, temp.mode))
    return abandon(temp, failure(WriteError::Step::Write, temp.path, error));
  return put_in_place(temp, target);
}

}  // namespace

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<void, WriteError> write_file_atomically(const fs::path& target, std::string_view bytes) {
  auto temp = create_temp(target);
  if (!temp) return std::unexpected(temp.error());
  if (const std::error_code error = write_all(temp->fd, bytes)) {
    ::close(temp->fd);
    return abandon(*temp, failure(WriteError::Step::Write, temp->path, error));
  }
  return finish(*temp, target);
}

std::expected<void, WriteError> write_file_atomically(const fs::path& target, const DescriptorWriter& write) {
  auto temp = create_temp(target);
  if (!temp) return std::unexpected(temp.error());
  if (auto written = write(temp->fd); !written) {
    ::close(temp->fd);
    return abandon(*temp, WriteError{WriteError::Step::Write, {}, std::move(written.error())});
  }
  return finish(*temp, target);
}

std::expected<void, WriteError> write_file_atomically_at(const fs::path& target, const PathWriter& write) {
  auto temp = create_temp(target);
  if (!temp) return std::unexpected(temp.error());
  ::close(temp->fd);
  if (auto written = write(temp->path); !written)
    return abandon(*temp, WriteError{WriteError::Step::Write, {}, std::move(written.error())});
  // The writer may have replaced the file, so sync what now stands at the name.
  const int fd = ::open(temp->path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return abandon(*temp, failure(WriteError::Step::Write, temp->path, last_error()));
  return finish(TempFile{temp->path, fd, temp->mode}, target);
}

}  // namespace virelda::store
