#pragma once
// The page reads local files (photos at full size, map layers) only from two
// folders: the program's data folder and the folder of the open tree.
// Everything else is refused, also when reached by ".." or by a symbolic link
// that leads out. The window serves them through its file scheme, the
// loopback bridge through GET /local-file?path=...

#include <expected>
#include <filesystem>
#include <vector>

#include "app/app_state.hpp"

namespace virelda::bridge {

// The canonical file that `path` names when it lies inside one of `folders`
// and is a regular file: 403 for a path with a ".." or one that ends up
// outside every folder, 404 for a path that names no regular file.
[[nodiscard]] std::expected<std::filesystem::path, int> allowed_local_file(
    const std::filesystem::path& path, const std::vector<std::filesystem::path>& folders);

// The folder of the open tree's file; empty without a tree or a path.
[[nodiscard]] std::filesystem::path open_tree_folder(app::AppState& state);

// The folders the page may read from: the data folder where the map layers
// were found (or the resource folder's "data") and the open tree's folder.
[[nodiscard]] std::vector<std::filesystem::path> readable_folders(app::AppState& state);

}  // namespace virelda::bridge
