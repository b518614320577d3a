#pragma once
// Whole-file reads: the tree file, its side files, the data files that come
// with the program. Only a regular file is ever read: a path may name a pipe
// (which would wait for a writer for ever) or a device such as /dev/zero
// (which never ends), and either would stop every command behind it.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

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
[[nodiscard]] std::expected<int, std::error_code> open_regular_file(const std::filesystem::path& path, int flags = 0);

[[nodiscard]] std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

// True when `a` and `b` are regular files with the same bytes, compared piece
// by piece (never read whole); false when either cannot be read.
[[nodiscard]] bool same_contents(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace virelda::base
