#pragma once
// Every file the program writes for the user lands whole or not at all: the
// bytes go to a temporary file with a unique name in the target's folder, are
// synced to disk, and the file is renamed over the target; then the folder is
// synced so that the rename itself survives a power cut. The target keeps its
// permissions; a new file gets the usual ones (0666 less the umask).
//
// A target that is a symbolic link stays one: the file it points to is
// replaced, in that file's folder, as text editors do (an export replaces the
// link itself: `replace_file_atomically_at`). A target that is a pipe, a
// device or a socket is refused rather than replaced.

#include <expected>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace virelda::store {

struct WriteError {
  enum class Step {
    Write,   // making, filling or syncing the temporary file; the target is untouched
    Rename,  // putting it in place; the target is untouched
  };
  Step step = Step::Write;
  std::error_code code;  // the system's error; empty when a writer callback failed
  std::string text;      // "<path>: <system message>", or the callback's own text
};

[[nodiscard]] std::expected<void, WriteError> write_file_atomically(const std::filesystem::path& target,
                                                                    std::string_view bytes);

// The failure as the user reads it: a system error names `target`, the file
// they chose, not the temporary file beside it.
[[nodiscard]] std::string write_error_text(const std::filesystem::path& target, const WriteError& error);

// `write_file_atomically` for a file the user chose, failing with `write_error_text`.
[[nodiscard]] std::expected<void, std::string> write_chosen_file(const std::filesystem::path& target,
                                                                 std::string_view bytes);

// Content that a library writes to a file by name: the path of the file to
// write, and the writer's own error text on failure.
using PathWriter = std::function<std::expected<void, std::string>(const std::filesystem::path& temp)>;

// A write in two steps, for work that must not hold the tree's lock while it
// writes: `prepare_write` puts the bytes in a temporary file beside the
// target and syncs it (the slow part); `place` or `place_new` then renames it
// into place, a quick step taken under the lock. The folder is synced when the
// object goes, so it is kept until after the lock is let go; one never placed
// takes its temporary file with it.
//
//   auto file = prepare_write(target, bytes);     // no lock
//   { lock; check; file->place(); commit; }       // quick
//   // file goes here: the folder is synced
class PreparedWrite {
 public:
  PreparedWrite(PreparedWrite&& other) noexcept;
  PreparedWrite& operator=(PreparedWrite&& other) noexcept;
  PreparedWrite(const PreparedWrite&) = delete;
  PreparedWrite& operator=(const PreparedWrite&) = delete;
  ~PreparedWrite();

  // Renames the file over the target, as `write_file_atomically` does.
  [[nodiscard]] std::expected<void, WriteError> place();
  // Gives the file the name `name` in the target's folder (after its links),
  // which must be free: nothing is ever replaced; a name taken meanwhile fails
  // with "File exists". For files whose free name is chosen under the lock.
  [[nodiscard]] std::expected<void, WriteError> place_new(std::string_view name);
  // The same under the target's own name, which must still be free.
  [[nodiscard]] std::expected<void, WriteError> place_new();
  // Takes a file that `place_new` named away again, for an act that failed
  // after it: the name was free, so the file is this one's own.
  void withdraw();

 private:
  friend std::expected<PreparedWrite, WriteError> prepare_write(const std::filesystem::path& target,
                                                                std::string_view bytes);
  friend std::expected<PreparedWrite, WriteError> prepare_write_at(const std::filesystem::path& target,
                                                                   const PathWriter& write);
  PreparedWrite(std::filesystem::path temp, std::filesystem::path target)
      : temp_(std::move(temp)), target_(std::move(target)) {}
  void release();
  std::filesystem::path temp_;    // empty once placed or given up
  std::filesystem::path target_;  // after its links; the new name once `place_new` gave it
  bool placed_ = false;
  bool named_new_ = false;
};

// The first step of a `PreparedWrite`: the bytes written and synced beside
// `target` (after its links), with the permissions `target` has, or the usual
// ones for a new file.
[[nodiscard]] std::expected<PreparedWrite, WriteError> prepare_write(const std::filesystem::path& target,
                                                                     std::string_view bytes);

// For content written piece by piece: `write` gets the open, empty temporary
// file and returns its own error text on failure.
using DescriptorWriter = std::function<std::expected<void, std::string>(int fd)>;
[[nodiscard]] std::expected<void, WriteError> write_file_atomically(const std::filesystem::path& target,
                                                                    const DescriptorWriter& write);

// For libraries that write a file by name (libzip): `write` gets the path of
// an existing, empty temporary file (`PathWriter`), which it may replace or
// rewrite.
[[nodiscard]] std::expected<void, WriteError> write_file_atomically_at(const std::filesystem::path& target,
                                                                       const PathWriter& write);

// `prepare_write` for a library that writes a file by name: the file `write`
// leaves at the temporary path is synced and kept for `place` or `place_new`.
[[nodiscard]] std::expected<PreparedWrite, WriteError> prepare_write_at(const std::filesystem::path& target,
                                                                        const PathWriter& write);

// The same for a file the user names as a new one (an export): a symbolic
// link at `target` is itself replaced by the new file, in the link's folder,
// and the file it pointed to stays as it was.
[[nodiscard]] std::expected<void, WriteError> replace_file_atomically_at(const std::filesystem::path& target,
                                                                         const PathWriter& write);

// The file that a write to `path` replaces: `path` itself, or, when it is a
// symbolic link, the file at the end of its links (which need not exist yet).
// Fails only for links that go round in a circle or cannot be read.
[[nodiscard]] std::expected<std::filesystem::path, std::error_code> link_target(const std::filesystem::path& path);

// A folder that is to appear whole or not at all (a package folder) is filled
// under a temporary name beside its final one, "<name>.tmp<process id>-<n>",
// made here, and `name_temp_folder` then gives it `name` in the same parent,
// which must still be free (`std::errc::file_exists` when it is not).
[[nodiscard]] std::expected<std::filesystem::path, std::error_code> make_temp_folder(
    const std::filesystem::path& parent, std::string_view name);
[[nodiscard]] std::error_code name_temp_folder(const std::filesystem::path& temp, std::string_view name);

// What `remove_stale_temp_files` removes: temporary files only, or the
// temporary folders of `make_temp_folder` with all they hold as well.
enum class StaleTemps { Files, FilesAndFolders };

// A write killed midway (the program ended in the middle of a save) leaves
// its temporary file, as large as the tree, beside the target
// ("<name>.tmp<process id>-<n>", and the library's own temporary beside that
// where a library wrote it by name). This removes those in `folder` whose
// process no longer runs and for which `is_target` holds of the name they
// were written for (the temporary file's name up to its mark); those of a
// running process, this one included, stay. Failures are ignored: it only
// tidies up.
void remove_stale_temp_files(const std::filesystem::path& folder,
                             const std::function<bool(std::string_view name)>& is_target,
                             StaleTemps kinds = StaleTemps::Files);

// Makes `target` (after its links) a second name of the existing file
// `source` (after its links), replacing `target` whole as a rename does. Fails
// with the system's error where the file system has no hard links or the two
// lie on different ones.
[[nodiscard]] std::expected<void, WriteError> link_file_atomically(const std::filesystem::path& source,
                                                                   const std::filesystem::path& target);

// Writes all bytes to `fd`, through short writes and interruptions.
[[nodiscard]] std::error_code write_all(int fd, std::string_view bytes);

}  // namespace virelda::store
