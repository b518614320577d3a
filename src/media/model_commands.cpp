// `bg_model_available` and `face_models_available`: the photos view asks them
// once when it is set up, to offer background removal and the face search
// only when their models are found.

#include "media/model_commands.hpp"

#include "media/model_files.hpp"

namespace virelda::media {

namespace {

using app::AppState;
using app::Result;

// The resource folder is set before the first command and never changes, so
// reading it takes no lock. Each call looks again: a model copied in or
// removed while the program runs counts from the next call on.
Result bg_model_available(AppState& state) { return modnet_model_path(state.resource_dir).has_value(); }

Result face_models_available(AppState& state) { return face_model_paths(state.resource_dir).has_value(); }

}  // namespace

std::vector<app::Command> model_commands() {
  // clang-format off
  return {
      app::main_command("bg_model_available", {}, bg_model_available),
      app::main_command("face_models_available", {}, face_models_available),
  };
  // clang-format on
}

}  // namespace virelda::media
