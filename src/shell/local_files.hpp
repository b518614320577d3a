#pragma once
// The page reads local files (photos at full size, map layers) through the
// scheme virelda-file:, and only files inside two folders: the program's data
// folder and the folder of the open tree. Everything else is refused, also
// when reached by ".." or by a symbolic link that leads out.
//
//   virelda-file:///home/ans/stamboom/images/opa%20jan.jpg

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::shell {

// The absolute path that a virelda-file: address names, percent-decoded;
// nothing for an address of another scheme or host, a relative path, a
// broken escape or an escaped NUL.
[[nodiscard]] std::optional<std::filesystem::path> local_file_path(std::string_view uri);

// The address of a local file, as the page builds it.
[[nodiscard]] std::string local_file_uri(const std::filesystem::path& path);

}  // namespace virelda::shell
