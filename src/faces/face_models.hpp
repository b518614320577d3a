#pragma once
// The two face models, the detector and the embedder, each kept in a slot of
// its own for the life of the process: loaded on first use, tried again after
// a failed load, and run by one caller at a time. The detector and the
// embedder have separate locks, so one command can detect while another
// embeds.
//
//   auto model = face_model_instance(face_models().detector, detector_path);
//   std::lock_guard lock((*model)->lock);
//   auto outputs = media::run_model((*model)->instance, input, shape);
//   auto cls = named_output((*model)->instance, *outputs, "cls_8");

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/onnx_runtime.hpp"

namespace virelda::faces {

struct FaceModels {
  media::ModelSlot detector;
  media::ModelSlot embedder;
};

// The process's slots; never freed, as a run may still be going on a worker
// thread when the host leaves its loop.
[[nodiscard]] FaceModels& face_models();

// The slot's instance, loaded from `model` when the slot is empty. A filled
// slot never looks at the path again. Errors: "model laden ({path}): {fout}".
[[nodiscard]] std::expected<media::SharedModel*, std::string> face_model_instance(media::ModelSlot& slot,
                                                                                  const std::filesystem::path& model);

// The elements of the output called `name` of a finished run, as 32-bit
// floats; a model without that output, or an output of another element
// type, gives an error text.
[[nodiscard]] std::expected<std::span<const float>, std::string> named_output(const media::ModelInstance& model,
                                                                              std::vector<media::OrtValuePtr>& outputs,
                                                                              std::string_view name);

}  // namespace virelda::faces
