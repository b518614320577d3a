/*
 * Decides which local files the page may read: one function gathers the permitted folders from the
 * application state, and the path check takes such a list and returns a resolved file or an HTTP
 * status.
 */
#include "bridge/local_files.hpp"

#include <algorithm>

#include "places/data_dir.hpp"
#include "store/media_paths.hpp"

namespace virelda::bridge {

namespace fs = std::filesystem;

std::expected<fs::path, int> allowed_local_file(const fs::path& path, const std::vector<fs::path>& folders) {
  if (!path.is_absolute()) return std::unexpected(403);
  // Compares whole components, so a file name such as "a..b" passes.
  if (std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; })) {
    return std::unexpected(403);
  }
  for (const fs::path& folder : folders) {
    std::error_code error;
    // An empty entry stands for a folder that is not available, such as when no tree is open.
    if (folder.empty() || !fs::is_directory(folder, error)) continue;
    const auto inside = store::contained_path(folder, path);
    if (!inside) continue;
    // The first folder that contains the path decides: a directory there gives 404 without trying
    // the rest.
    if (!fs::is_regular_file(*inside, error)) return std::unexpected(404);
    return *inside;
  }
  return std::unexpected(403);
}

fs::path open_tree_folder(app::AppState& state) {
  auto project = app::lock_project(state);
  if (!project || !(*project)->path) return {};
  return store::media_base_folder(**project);
}

std::vector<fs::path> readable_folders(app::AppState& state) {
  std::optional<fs::path> resources;
  if (!state.resource_dir.empty()) resources = state.resource_dir;
  // The same search that answers geo_layer_path, so every layer path the page
  // is given can also be read.
  fs::path data = places::gazetteer_dir(resources).value_or(fs::path());
  if (data.empty() && resources) data = *resources / "data";
  return {data, open_tree_folder(state)};
}

}  // namespace virelda::bridge
