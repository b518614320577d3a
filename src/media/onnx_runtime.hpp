#pragma once
// The neural-network runtime as the photo and face features use it: one
// runtime environment for the whole process, model instances that are loaded
// once and kept, each behind a lock that lets one run at a time, and runs
// with one float input whose outputs are checked before they are read.
//
//   ModelSlot slot;                                   // process-wide, never freed
//   auto model = slot.get_or_load(path);              // loads on first use only
//   std::lock_guard lock((*model)->lock);
//   auto outputs = run_model((*model)->instance, input, shape);
//   auto values = output_floats(*outputs->front());   // checked: float tensor, its length

#include <onnxruntime_c_api.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace virelda::media {

// The runtime's C functions; null when the installed library is older than
// the headers the program was built with.
[[nodiscard]] const OrtApi* ort_api();

// The runtime's message of `status` as a new text; `status` is released.
[[nodiscard]] std::string model_error_text(OrtStatus* status);

struct OrtValueRelease {
  void operator()(OrtValue* value) const;
};
struct OrtSessionRelease {
  void operator()(OrtSession* session) const;
};
using OrtValuePtr = std::unique_ptr<OrtValue, OrtValueRelease>;
using OrtSessionPtr = std::unique_ptr<OrtSession, OrtSessionRelease>;

// A loaded model with the names of its inputs and outputs, in the model's
// order.
struct ModelInstance {
  OrtSessionPtr session;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

// Loads `model` into the process's environment with the options every model
// shares: the most efficient device, graph optimisation up to layout changes,
// four threads within a run. Errors: "File at `{path}` does not exist" or the
// runtime's message; callers put their own words before it.
[[nodiscard]] std::expected<ModelInstance, std::string> load_model(const std::filesystem::path& model);

// Runs `model` with `input`, of this shape, as its first input and answers
// all of its outputs. The tensor lies over `input` itself, which must stay
// unchanged until the run ends. Errors: the runtime's message, or a text of
// our own for a model without an input.
[[nodiscard]] std::expected<std::vector<OrtValuePtr>, std::string> run_model(const ModelInstance& model,
                                                                             std::span<float> input,
                                                                             std::span<const std::int64_t> shape);

// The elements of an output in row-major order, when it is a tensor of 32-bit
// floats; they live as long as `value`.
[[nodiscard]] std::expected<std::span<const float>, std::string> output_floats(OrtValue& value);

// A model instance with the lock its runs take: runs of one model wait for
// each other, runs of different models do not.
struct SharedModel {
  std::mutex lock;
  ModelInstance instance;
};

// The place where one model is kept: empty until the first load that
// succeeds, then holding that instance until it is destroyed (the process's
// slots never are). A failed load leaves it empty, so a repaired file is
// loaded by the next call; a filled slot never looks at a path again.
class ModelSlot {
 public:
  // The kept instance, or the one loaded from `model` and kept now. Loads
  // wait for each other, so a model is read once even when two calls find
  // the slot empty. Errors are `load_model`'s.
  [[nodiscard]] std::expected<SharedModel*, std::string> get_or_load(const std::filesystem::path& model);

 private:
  std::mutex fill_;
  std::unique_ptr<SharedModel> model_;
};

}  // namespace virelda::media
