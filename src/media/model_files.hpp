#pragma once
// Where the neural-network models that come with the program lie. The lookup
// only answers a path: it never opens a model, and it keeps nothing, so a
// model copied in while the program runs is found by the next lookup. A
// missing model is no error; each caller says in its own words what it
// cannot do without it.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace virelda::media {

inline constexpr std::string_view kBackgroundModel = "modnet.onnx";
inline constexpr std::string_view kFaceDetectorModel = "yunet.onnx";
inline constexpr std::string_view kFaceEmbedderModel = "arcface_mbf.onnx";

// The folders a model may lie in; each is left out when it is unknown.
struct ModelFolders {
  std::optional<std::filesystem::path> program;      // the running program's own folder
  std::optional<std::filesystem::path> resources;    // the shell's resource folder
  std::optional<std::filesystem::path> development;  // in the sources, in development builds only
};

// The folders for this process: the program's from the kernel, the given
// resource folder (an empty path means the shell named none), and the
// sources' models folder when the build set one.
[[nodiscard]] ModelFolders model_folders(const std::filesystem::path& resource_dir);

// Every place `name` is looked for, in order: `models` in the program folder,
// the program folder, `models` in the resource folder, the resource folder,
// then the development folder joined with "../models".
[[nodiscard]] std::vector<std::filesystem::path> model_candidates(const ModelFolders& folders, std::string_view name);

// The first candidate for which the file system has an entry (following
// links; a folder of that name counts too), or nothing.
[[nodiscard]] std::optional<std::filesystem::path> find_model_file(const ModelFolders& folders, std::string_view name);

// The background-removal model.
[[nodiscard]] std::optional<std::filesystem::path> modnet_model_path(const std::filesystem::path& resource_dir);

struct FaceModelPaths {
  std::filesystem::path detector;
  std::filesystem::path embedder;
};

// Both face models, each found on its own (they may lie in different
// folders), or nothing when either is missing. The embedder is looked for
// only when the detector is found.
[[nodiscard]] std::optional<FaceModelPaths> face_model_paths(const std::filesystem::path& resource_dir);
[[nodiscard]] std::optional<FaceModelPaths> face_model_paths(const ModelFolders& folders);

}  // namespace virelda::media
