#include "shell/embedded_files.hpp"

#include <string>
#include <unordered_map>

namespace virelda::shell {

std::optional<std::string_view> find_interface_file(std::string_view path) {
  static const auto by_path = [] {
    std::unordered_map<std::string_view, std::string_view> map;
    for (const EmbeddedFile& file : interface_files()) {
      map.emplace(file.path, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    }
    return map;
  }();
  const auto found = by_path.find(path);
  if (found == by_path.end()) return std::nullopt;
  return found->second;
}

}  // namespace virelda::shell
