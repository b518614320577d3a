#pragma once
// Whole-file reads and byte-for-byte copies for the tree file and its safety
// copies. Copies land through a temporary file and a rename, like every other
// file the program writes.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace virelda::store {

[[nodiscard]] std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

// Copies `from` to `to`, replacing `to` whole or leaving it as it was.
[[nodiscard]] std::expected<void, std::error_code> copy_file_durably(const std::filesystem::path& from,
                                                                     const std::filesystem::path& to);

}  // namespace virelda::store
