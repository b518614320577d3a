/*
 * Gives callers the process's model slots, loads a model into a slot on demand, and picks one
 * output of a finished run by its name, with failures returned as translated texts.
 */
#include "faces/face_models.hpp"

#include <algorithm>

#include "base/texts.hpp"

namespace virelda::faces {

FaceModels& face_models() {
  // Held by a global so that leak checkers see it as reachable.
  static FaceModels* const models = new FaceModels;
  return *models;
}

std::expected<media::SharedModel*, std::string> face_model_instance(media::ModelSlot& slot,
                                                                    const std::filesystem::path& model) {
  auto instance = slot.get_or_load(model);
  if (!instance) {
    return std::unexpected(
        base::tr_args("model laden ({pad}): {fout}", {{"pad", base::path_text(model)}, {"fout", instance.error()}}));
  }
  return *instance;
}

std::expected<std::span<const float>, std::string> named_output(const media::ModelInstance& model,
                                                                std::vector<media::OrtValuePtr>& outputs,
                                                                std::string_view name) {
  // The position of the name in `model.outputs` serves as the position in `outputs`, so the run
  // must have returned its values in that order: a name listed second reads outputs[1]. The size
  // check covers a run with fewer values than names.
  const auto found = std::ranges::find(model.outputs, name);
  const auto index = static_cast<std::size_t>(found - model.outputs.begin());
  if (found == model.outputs.end() || index >= outputs.size()) {
    return std::unexpected(base::tr_args("het model heeft geen uitvoer {naam}", {{"naam", name}}));
  }
  return media::output_floats(*outputs[index]);
}

}  // namespace virelda::faces
