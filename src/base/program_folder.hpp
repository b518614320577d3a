#pragma once
// The folder of the running program's own file, where the files that come
// with the program may lie.

#include <filesystem>
#include <optional>

namespace virelda::base {

// From the kernel's link to the running program; nothing when that link
// cannot be read or names no folder.
[[nodiscard]] std::optional<std::filesystem::path> program_folder();

}  // namespace virelda::base
