#pragma once
// The built interface files that the loopback bridge hands to the browser.
// Only regular files inside the folder are served: a ".." in the address, or
// a link that leads outside the folder, is refused.

#include <expected>
#include <filesystem>
#include <string_view>

namespace virelda::bridge {

// The file that the decoded address path `url_path` names under `root` ("/"
// names "index.html"): 403 for a path that leaves the folder, 404 for one that
// names no regular file.
[[nodiscard]] std::expected<std::filesystem::path, int> resolve_static_file(const std::filesystem::path& root,
                                                                            std::string_view url_path);

// The Content-Type for a file, by its suffix; the files are our own build.
[[nodiscard]] std::string_view content_type_for(const std::filesystem::path& file);

}  // namespace virelda::bridge
