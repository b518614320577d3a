#pragma once
// A path that arrives as text (a command's argument, a host call). The system
// ends a path at its first NUL byte, so a text holding one would name another
// file than the one the answer goes on to name; such a text is refused.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace virelda::base {

// The path of `text`, or the table's "het pad bevat een NUL-teken".
[[nodiscard]] std::expected<std::filesystem::path, std::string> path_from_text(std::string_view text);

}  // namespace virelda::base
