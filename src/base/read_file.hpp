#pragma once
// Whole-file reads: the tree file, its side files, the data files that come
// with the program. Only a regular file is ever read: a path may name a pipe
// (which would wait for a writer for ever) or a device such as /dev/zero
// (which never ends), and either would stop every command behind it.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/unique_fd.hpp"

namespace virelda::base {

// The error for a path that names neither a regular file nor a folder: a
// pipe, a device, a socket. Its message is the table's "geen gewoon bestand".
[[nodiscard]] std::error_code not_a_regular_file();

// The error for a file of this kind, or none for a regular file: a folder
// gives "is a directory", any other kind `not_a_regular_file()`.
[[nodiscard]] std::error_code file_kind_error(unsigned mode);

// Opens `path` for reading (`flags` are added to O_RDONLY and O_CLOEXEC) and
// answers the descriptor only when it is a regular file. The kind is checked
// on the open descriptor, so what was checked is what is read; it is opened
// without waiting, so that a pipe without a writer cannot block the open.
[[nodiscard]] std::expected<UniqueFd, std::error_code> open_regular_file(const std::filesystem::path& path,
                                                                         int flags = 0);

[[nodiscard]] std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

// Up to `size` bytes from the start of the open file `fd` into `data`, read
// without moving the file's position, so that another read of the same open
// file is not disturbed; how many there were (fewer at the file's end).
[[nodiscard]] std::expected<std::size_t, std::error_code> read_file_start(int fd, void* data, std::size_t size);

// True when `a` and `b` are regular files with the same bytes, compared piece
// by piece (never read whole); false when either cannot be read.
[[nodiscard]] bool same_contents(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace virelda::base
