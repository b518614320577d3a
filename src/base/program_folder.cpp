/*
 * Reads the /proc/self/exe link with an error code, so a failed read yields nullopt rather than a
 * filesystem exception.
 */
#include "base/program_folder.hpp"

#include <system_error>

namespace virelda::base {

std::optional<std::filesystem::path> program_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.has_parent_path()) return std::nullopt;
  return program.parent_path();
}

}  // namespace virelda::base
