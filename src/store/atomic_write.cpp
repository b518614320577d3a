#include "store/atomic_write.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/unique_fd.hpp"

namespace virelda::store {
namespace fs = std::filesystem;

namespace {

std::atomic<unsigned long> temp_counter{0};

std::error_code last_error() { return std::error_code(errno, std::system_category()); }

WriteError failure(WriteError::Step step, const fs::path& path, std::error_code code) {
  return WriteError{step, code, base::io_error_text(path, code)};
}

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

constexpr std::string_view kTempMark = ".tmp";

// The temporary file, open for writing, and the file it is to replace. The
// name carries the process id and a counter, so two saves never share one,
// in this process or another.
struct TempFile {
  fs::path path;
  base::UniqueFd fd;
  mode_t mode = 0;  // the permissions the target is to get
  fs::path target;  // the file renamed over: the target after its links
};

fs::path temp_name(const fs::path& target, unsigned long counter) {
  fs::path name = target;
  name += fmt::format("{}{}-{}", kTempMark, ::getpid(), counter);
  return name;
}

// libzip, given a file by name, writes the archive to a temporary of its own
// beside it, "<name>.XXXXXX" (six letters or digits), and renames it over
// the name at the end.
constexpr std::size_t kLibraryTailBytes = 7;

bool is_library_tail(std::string_view tail) {
  return tail.size() == kLibraryTailBytes && tail.front() == '.' &&
         std::all_of(tail.begin() + 1, tail.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// The process id of a temporary file name's tail, when the tail is exactly
// what `temp_name` writes after the mark, "<pid>-<n>", or that and the tail
// of a library's own temporary beside it.
std::optional<pid_t> temp_owner(std::string_view tail) {
  if (tail.size() > kLibraryTailBytes && is_library_tail(tail.substr(tail.size() - kLibraryTailBytes)))
    tail.remove_suffix(kLibraryTailBytes);
  pid_t pid = 0;
  unsigned long counter = 0;
  const char* const end = tail.data() + tail.size();
  const auto [after_pid, pid_error] = std::from_chars(tail.data(), end, pid);
  if (pid_error != std::errc() || pid <= 0 || after_pid == end || *after_pid != '-') return std::nullopt;
  if (std::from_chars(after_pid + 1, end, counter).ec != std::errc()) return std::nullopt;
  // Written back, the numbers must give the same text: no sign, no leading
  // zero, nothing after.
  if (fmt::format("{}-{}", pid, counter) != tail) return std::nullopt;
  return pid;
}

// Only "no such process" says it is gone; a process of another user answers
// "not permitted" and still runs.
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// What a write does with a target that is a symbolic link: write the file it
// points to, or replace the link itself.
enum class AtLink { Follow, Replace };

std::expected<TempFile, WriteError> create_temp(const fs::path& named, AtLink at_link = AtLink::Follow) {
  auto target = at_link == AtLink::Follow ? link_target(named) : std::expected<fs::path, std::error_code>(named);
  if (!target) return std::unexpected(failure(WriteError::Step::Write, named, target.error()));
  struct stat existing {};
  // A link that is replaced is no file whose permissions the new one keeps.
  const bool target_exists = at_link == AtLink::Follow
                                 ? ::stat(target->c_str(), &existing) == 0
                                 : ::lstat(target->c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode);
  // A folder fails at the rename; a pipe or a device would be replaced by a
  // file, which is never what the user meant.
  if (target_exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode))
    return std::unexpected(failure(WriteError::Step::Write, *target, base::not_a_regular_file()));
  for (int attempt = 0;; ++attempt) {
    TempFile temp;
    temp.target = *target;
    temp.path = temp_name(*target, temp_counter.fetch_add(1));
    // 0666 so that the umask applies, as for any new file; mkstemp would force 0600.
    temp.fd.reset(::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!temp.fd) {
      if (errno == EEXIST && attempt < 100) continue;  // left behind by a process that died
      return std::unexpected(failure(WriteError::Step::Write, temp.path, last_error()));
    }
    struct stat created {};
    if (target_exists) {
      temp.mode = existing.st_mode & 07777;
    } else if (::fstat(temp.fd.get(), &created) == 0) {
      temp.mode = created.st_mode & 07777;
    } else {
      temp.mode = 0644;
    }
    return temp;
  }
}

std::error_code sync_and_close(base::UniqueFd fd, mode_t mode) {
  std::error_code error;
  if (::fchmod(fd.get(), mode) != 0) error = last_error();
  // Flushing alone can leave an empty file after a power cut.
  if (!error && ::fsync(fd.get()) != 0) error = last_error();
  if (const std::error_code closed = fd.close(); closed && !error) error = closed;
  return error;
}

void sync_directory(const fs::path& folder) {
  const base::UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return;
  // The rename has happened; a failure here cannot be undone, only reported
  // nowhere, so the file counts as written.
  ::fsync(fd.get());
}

std::expected<void, WriteError> put_in_place(const TempFile& temp) {
  if (::rename(temp.path.c_str(), temp.target.c_str()) != 0) {
    const std::error_code error = last_error();
    ::unlink(temp.path.c_str());
    return std::unexpected(failure(WriteError::Step::Rename, temp.target, error));
  }
  sync_directory(temp.target.parent_path());
  return {};
}

std::expected<void, WriteError> abandon(const TempFile& temp, WriteError error) {
  ::unlink(temp.path.c_str());
  return std::unexpected(std::move(error));
}

// Syncs and closes the filled temporary file and renames it over the target.
std::expected<void, WriteError> finish(TempFile& temp) {
  if (const std::error_code error = sync_and_close(std::move(temp.fd), temp.mode))
    return abandon(temp, failure(WriteError::Step::Write, temp.path, error));
  return put_in_place(temp);
}

}  // namespace

std::string write_error_text(const fs::path& target, const WriteError& error) {
  return error.code ? base::io_error_text(target, error.code) : error.text;
}

std::expected<void, std::string> write_chosen_file(const fs::path& target, std::string_view bytes) {
  auto written = write_file_atomically(target, bytes);
  if (!written) return std::unexpected(write_error_text(target, written.error()));
  return {};
}

std::expected<fs::path, std::error_code> link_target(const fs::path& path) {
  fs::path current = path;
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      // Not there (yet), or no link: a write goes to this name. After links,
      // its folder is named plainly ("/a/data", not "/a/links/../data").
      if (followed == 0) return current;
      std::error_code error;
      const fs::path folder = fs::weakly_canonical(current.parent_path(), error);
      return error ? current : folder / current.filename();
    }
    std::error_code error;
    const fs::path next = fs::read_symlink(current, error);
    if (error) return std::unexpected(error);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return std::unexpected(std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

void remove_stale_temp_files(const fs::path& folder, const std::function<bool(std::string_view name)>& is_target,
                             StaleTemps kinds) {
  std::error_code error;
  std::vector<fs::path> folders;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || !is_target(std::string_view(name).substr(0, mark))) continue;
    const std::optional<pid_t> owner = temp_owner(std::string_view(name).substr(mark + kTempMark.size()));
    if (!owner || !process_gone(*owner)) continue;
    std::error_code kind_error;
    const fs::file_type kind = it->symlink_status(kind_error).type();
    // No temporary is ever a symbolic link: one of that name is left alone,
    // and never followed.
    if (kind == fs::file_type::regular) ::unlink(it->path().c_str());
    if (kind == fs::file_type::directory && kinds == StaleTemps::FilesAndFolders) folders.push_back(it->path());
  }
  for (const fs::path& stale : folders) {
    std::error_code ignored;
    fs::remove_all(stale, ignored);
  }
}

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
  auto prepared = prepare_write(target, bytes);
  if (!prepared) return std::unexpected(prepared.error());
  return prepared->place();
}

std::expected<PreparedWrite, WriteError> prepare_write(const fs::path& target, std::string_view bytes) {
  auto temp = create_temp(target);
  if (!temp) return std::unexpected(temp.error());
  std::error_code error = write_all(temp->fd.get(), bytes);
  if (error) {
    temp->fd.reset();
  } else {
    error = sync_and_close(std::move(temp->fd), temp->mode);
  }
  if (error) {
    ::unlink(temp->path.c_str());
    return std::unexpected(failure(WriteError::Step::Write, temp->path, error));
  }
  return PreparedWrite(temp->path, temp->target);
}

PreparedWrite::PreparedWrite(PreparedWrite&& other) noexcept
    : temp_(std::exchange(other.temp_, {})),
      target_(std::move(other.target_)),
      placed_(std::exchange(other.placed_, false)),
      named_new_(std::exchange(other.named_new_, false)) {}

PreparedWrite& PreparedWrite::operator=(PreparedWrite&& other) noexcept {
  if (this != &other) {
    release();
    temp_ = std::exchange(other.temp_, {});
    target_ = std::move(other.target_);
    placed_ = std::exchange(other.placed_, false);
    named_new_ = std::exchange(other.named_new_, false);
  }
  return *this;
}

PreparedWrite::~PreparedWrite() { release(); }

void PreparedWrite::release() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  if (placed_) sync_directory(target_.parent_path());
  placed_ = false;
}

namespace {

// A file placed once has no temporary name left to place again.
WriteError already_placed(const fs::path& name) {
  return failure(WriteError::Step::Rename, name, std::make_error_code(std::errc::invalid_argument));
}

}  // namespace

std::expected<void, WriteError> PreparedWrite::place() {
  if (temp_.empty()) return std::unexpected(already_placed(target_));
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return std::unexpected(failure(WriteError::Step::Rename, target_, last_error()));
  temp_.clear();
  placed_ = true;
  return {};
}

std::expected<void, WriteError> PreparedWrite::place_new(std::string_view name) {
  const fs::path named = target_.parent_path() / fs::path(name);
  // A name, never a path: the file stays in the folder it was written in.
  const fs::path alone(name);
  if (name.empty() || alone.has_parent_path() || alone == "." || alone == "..")
    return std::unexpected(failure(WriteError::Step::Rename, named, std::make_error_code(std::errc::invalid_argument)));
  if (temp_.empty()) return std::unexpected(already_placed(named));
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) != 0) {
    // File systems without the flag: a second name is made only where none
    // exists, then the temporary one goes.
    if (errno != EINVAL && errno != ENOSYS)
      return std::unexpected(failure(WriteError::Step::Rename, named, last_error()));
    if (::link(temp_.c_str(), named.c_str()) != 0)
      return std::unexpected(failure(WriteError::Step::Rename, named, last_error()));
    ::unlink(temp_.c_str());
  }
  temp_.clear();
  target_ = named;
  placed_ = true;
  named_new_ = true;
  return {};
}

std::expected<void, WriteError> PreparedWrite::place_new() { return place_new(target_.filename().native()); }

void PreparedWrite::withdraw() {
  if (!placed_ || !named_new_) return;
  ::unlink(target_.c_str());
  placed_ = false;
  named_new_ = false;
}

std::expected<void, WriteError> write_file_atomically(const fs::path& target, const DescriptorWriter& write) {
  auto temp = create_temp(target);
  if (!temp) return std::unexpected(temp.error());
  if (auto written = write(temp->fd.get()); !written) {
    return abandon(*temp, WriteError{WriteError::Step::Write, {}, std::move(written.error())});
  }
  return finish(*temp);
}

namespace {

// The temporary file beside `target`, filled by `write` and synced.
std::expected<TempFile, WriteError> fill_at(const fs::path& target, const PathWriter& write, AtLink at_link) {
  auto temp = create_temp(target, at_link);
  if (!temp) return std::unexpected(temp.error());
  temp->fd.reset();
  WriteError error;
  if (auto written = write(temp->path); !written) {
    error = WriteError{WriteError::Step::Write, {}, std::move(written.error())};
  } else {
    // The writer may have replaced the file, so sync what now stands at the name.
    temp->fd.reset(::open(temp->path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    const std::error_code synced = temp->fd ? sync_and_close(std::move(temp->fd), temp->mode) : last_error();
    if (!synced) return std::move(*temp);
    error = failure(WriteError::Step::Write, temp->path, synced);
  }
  ::unlink(temp->path.c_str());
  return std::unexpected(std::move(error));
}

std::expected<void, WriteError> write_at(const fs::path& target, const PathWriter& write, AtLink at_link) {
  auto temp = fill_at(target, write, at_link);
  if (!temp) return std::unexpected(temp.error());
  return put_in_place(*temp);
}

}  // namespace

std::expected<PreparedWrite, WriteError> prepare_write_at(const fs::path& target, const PathWriter& write) {
  auto temp = fill_at(target, write, AtLink::Follow);
  if (!temp) return std::unexpected(temp.error());
  return PreparedWrite(temp->path, temp->target);
}

std::expected<void, WriteError> write_file_atomically_at(const fs::path& target, const PathWriter& write) {
  return write_at(target, write, AtLink::Follow);
}

std::expected<void, WriteError> replace_file_atomically_at(const fs::path& target, const PathWriter& write) {
  return write_at(target, write, AtLink::Replace);
}

std::expected<fs::path, std::error_code> make_temp_folder(const fs::path& parent, std::string_view name) {
  for (int attempt = 0;; ++attempt) {
    const fs::path folder = temp_name(parent / fs::path(name), temp_counter.fetch_add(1));
    if (::mkdir(folder.c_str(), 0777) == 0) return folder;
    if (errno != EEXIST || attempt >= 100) return std::unexpected(last_error());
  }
}

std::error_code name_temp_folder(const fs::path& temp, std::string_view name) {
  const fs::path named = temp.parent_path() / fs::path(name);
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) == 0) {
    sync_directory(temp.parent_path());
    return {};
  }
  if (errno != EINVAL && errno != ENOSYS) return last_error();
  // File systems without the flag: the name is taken by a new empty folder,
  // which a rename may then replace.
  if (::mkdir(named.c_str(), 0777) != 0) return last_error();
  if (::rename(temp.c_str(), named.c_str()) != 0) {
    const std::error_code error = last_error();
    ::rmdir(named.c_str());
    return error;
  }
  sync_directory(temp.parent_path());
  return {};
}

std::expected<void, WriteError> link_file_atomically(const fs::path& source, const fs::path& target) {
  const auto real = link_target(target);
  if (!real) return std::unexpected(failure(WriteError::Step::Write, target, real.error()));
  // Already a name of that file (a save that failed made it so): a rename of
  // one name of a file over another does nothing, and would leave the
  // temporary name behind.
  struct stat from {};
  struct stat to {};
  if (::stat(source.c_str(), &from) == 0 && ::lstat(real->c_str(), &to) == 0 && from.st_dev == to.st_dev &&
      from.st_ino == to.st_ino)
    return {};
  const fs::path temp = temp_name(*real, temp_counter.fetch_add(1));
  if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return std::unexpected(failure(WriteError::Step::Write, temp, last_error()));
  return put_in_place(TempFile{temp, {}, 0, *real});
}

}  // namespace virelda::store
