#pragma once
// Byte-for-byte copies of the tree file for its safety copies. They land
// through a temporary file and a rename, like every other file the program
// writes.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

#include "store/atomic_write.hpp"

namespace virelda::store {

// Copies `from` to `to`, replacing `to` whole or leaving it as it was.
[[nodiscard]] std::expected<void, std::error_code> copy_file_durably(const std::filesystem::path& from,
                                                                     const std::filesystem::path& to);

// The copy's bytes written beside `to` without taking its name yet
// (`PreparedWrite`): for a copy whose name is chosen, or checked, under a lock.
[[nodiscard]] std::expected<PreparedWrite, std::error_code> prepare_file_copy(const std::filesystem::path& from,
                                                                              const std::filesystem::path& to);

// What the user reads when copying a picture in failed: "kopiëren: <error>".
[[nodiscard]] std::string copy_error_text(const std::error_code& error);

// `to` keeps the file at `from` as it is now, replacing `to` whole or leaving
// it as it was: as a second name of the same file where the file system allows
// (no bytes copied; the file is only ever replaced by a rename, never written
// into, so the kept name goes on holding these bytes), else as a copy.
[[nodiscard]] std::expected<void, std::error_code> keep_file_as(const std::filesystem::path& from,
                                                                const std::filesystem::path& to);

}  // namespace virelda::store
