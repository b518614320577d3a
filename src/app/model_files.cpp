/*
 * Finds model files in the `models` folder under a resource directory, giving a path only where a
 * regular file stands. Nothing is opened or read, so a damaged file is still found.
 */
#include "app/model_files.hpp"

#include <system_error>

namespace virelda::app {

std::optional<std::filesystem::path> find_model_file(const std::filesystem::path& resource_dir, std::string_view name) {
  std::filesystem::path path = resource_dir / "models" / name;
  std::error_code error;  // an unreadable folder counts as a missing model
  // With `error` passed, a failed lookup yields false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> modnet_model_path(const std::filesystem::path& resource_dir) {
  return find_model_file(resource_dir, kBackgroundModel);
}

// Both or nothing: a detector without its embedder gives nullopt.
std::optional<FaceModelPaths> face_model_paths(const std::filesystem::path& resource_dir) {
  auto detector = find_model_file(resource_dir, kFaceDetectorModel);
  if (!detector) return std::nullopt;
  auto embedder = find_model_file(resource_dir, kFaceEmbedderModel);
  if (!embedder) return std::nullopt;
  return FaceModelPaths{std::move(*detector), std::move(*embedder)};
}

}  // namespace virelda::app
