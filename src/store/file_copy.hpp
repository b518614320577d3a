#pragma once
// Byte-for-byte copies of the tree file for its safety copies. They land
// through a temporary file and a rename, like every other file the program
// writes.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace virelda::store {

// Copies `from` to `to`, replacing `to` whole or leaving it as it was.
[[nodiscard]] std::expected<void, std::error_code> copy_file_durably(const std::filesystem::path& from,
                                                                     const std::filesystem::path& to);

}  // namespace virelda::store
