/*
 * Finds an interface file's embedded bytes, dropping the address path's leading "/" for the table.
 */
#include "shell/embedded_files.hpp"

namespace virelda::shell {

std::optional<std::string_view> find_interface_file(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  return base::find_embedded_file(interface_files(), path.substr(1));
}

}  // namespace virelda::shell
