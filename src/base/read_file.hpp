#pragma once
// Whole-file reads: the tree file, its side files, the data files that come
// with the program.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace virelda::base {

[[nodiscard]] std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

}  // namespace virelda::base
