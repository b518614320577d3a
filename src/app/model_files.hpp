#pragma once
// Where the neural-network models that come with the program lie: in the
// `models` folder of the resource folder. The program only reads them; a
// missing file means the feature that needs it is unavailable, not an error.

#include <filesystem>
#include <optional>
#include <string_view>

namespace virelda::app {

inline constexpr std::string_view kBackgroundModel = "modnet.onnx";
inline constexpr std::string_view kFaceDetectorModel = "yunet.onnx";
inline constexpr std::string_view kFaceEmbedderModel = "arcface_mbf.onnx";

// `name` in the resource folder's `models`, when a file lies there.
[[nodiscard]] std::optional<std::filesystem::path> find_model_file(const std::filesystem::path& resource_dir,
                                                                   std::string_view name);

// The background-removal model.
[[nodiscard]] std::optional<std::filesystem::path> modnet_model_path(const std::filesystem::path& resource_dir);

struct FaceModelPaths {
  std::filesystem::path detector;
  std::filesystem::path embedder;
};

// Both face models, or nothing when either is missing.
[[nodiscard]] std::optional<FaceModelPaths> face_model_paths(const std::filesystem::path& resource_dir);

}  // namespace virelda::app
