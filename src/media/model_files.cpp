#include "media/model_files.hpp"

#include <system_error>

#include "base/program_folder.hpp"

namespace virelda::media {

namespace {

// Any entry counts, whatever its kind: whether it is a model is learnt only
// when it is loaded. An error of the query counts as no entry.
bool entry_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) && !error;
}

}  // namespace

ModelFolders model_folders(const std::filesystem::path& resource_dir) {
  ModelFolders folders{.program = base::program_folder(), .resources = std::nullopt, .development = std::nullopt};
  if (!resource_dir.empty()) folders.resources = resource_dir;
#ifdef VIRELDA_DEV_MODEL_ANCHOR
  folders.development = std::filesystem::path(VIRELDA_DEV_MODEL_ANCHOR);
#endif
  return folders;
}

std::vector<std::filesystem::path> model_candidates(const ModelFolders& folders, std::string_view name) {
  std::vector<std::filesystem::path> candidates;
  for (const auto& folder : {folders.program, folders.resources}) {
    if (!folder) continue;
    candidates.push_back(*folder / "models" / name);
    candidates.push_back(*folder / name);
  }
  // "../models" is joined as it stands, not normalised: the anchor is the
  // sources' own models folder, so the ".." leads back into it.
  if (folders.development) candidates.push_back(*folders.development / "../models" / name);
  return candidates;
}

std::optional<std::filesystem::path> find_model_file(const ModelFolders& folders, std::string_view name) {
  for (std::filesystem::path& candidate : model_candidates(folders, name)) {
    if (entry_exists(candidate)) return std::move(candidate);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> modnet_model_path(const std::filesystem::path& resource_dir) {
  return find_model_file(model_folders(resource_dir), kBackgroundModel);
}

std::optional<FaceModelPaths> face_model_paths(const std::filesystem::path& resource_dir) {
  return face_model_paths(model_folders(resource_dir));
}

std::optional<FaceModelPaths> face_model_paths(const ModelFolders& folders) {
  auto detector = find_model_file(folders, kFaceDetectorModel);
  if (!detector) return std::nullopt;
  auto embedder = find_model_file(folders, kFaceEmbedderModel);
  if (!embedder) return std::nullopt;
  return FaceModelPaths{std::move(*detector), std::move(*embedder)};
}

}  // namespace virelda::media
