#include "faces/face_commands.hpp"

#include <filesystem>
#include <string>

#include "app/app_state.hpp"
#include "app/read_snapshot.hpp"
#include "faces/face_index_build.hpp"
#include "faces/face_recognition.hpp"
#include "media/model_files.hpp"

namespace virelda::faces {

namespace {

namespace fs = std::filesystem;
using app::AppState;
using app::Result;

// Both face models, looked for before the tree is touched: without them
// there is nothing to do, whether a tree is open or not.
std::expected<media::FaceModelPaths, std::string> models_of(const AppState& state) {
  auto paths = media::face_model_paths(state.resource_dir);
  if (!paths) return std::unexpected(std::string("gezichtsmodellen niet gevonden (yunet.onnx, arcface_mbf.onnx)"));
  return *paths;
}

Result detect_faces(AppState& state, fs::path path) {
  const auto models = models_of(state);
  if (!models) return std::unexpected(models.error());
  fs::path index;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    index = face_index_path(**project);
  }
  auto faces = recognise_faces(index, path, *models);
  if (!faces) return std::unexpected(std::move(faces.error()));
  return app::json(*faces);
}

Result build_face_index(AppState& state) {
  const auto models = models_of(state);
  if (!models) return std::unexpected(models.error());
  // The sources are gathered from a reading of the tree: looking at each
  // photo file takes a while on a large tree, and needs no lock.
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const auto collected = collect_face_sources((*reading)->tree);
  auto counts = update_face_index(collected.first, collected.second, *models);
  if (!counts) return std::unexpected(std::move(counts.error()));
  return app::json(*counts);
}

}  // namespace

std::vector<app::Command> face_commands() {
  using app::task_command;
  // clang-format off
  return {
      task_command("detect_faces", {"path"}, detect_faces),
      task_command("build_face_index", {}, build_face_index),
  };
  // clang-format on
}

}  // namespace virelda::faces
