/*
 * Turns text into a path only after searching its full length for a NUL byte.
 */
#include "base/path_from_text.hpp"

#include "base/texts.hpp"

namespace virelda::base {

std::expected<std::filesystem::path, std::string> path_from_text(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::unexpected(tr("het pad bevat een NUL-teken"));
  return std::filesystem::path(text);
}

}  // namespace virelda::base
