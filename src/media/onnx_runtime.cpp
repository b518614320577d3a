#include "media/onnx_runtime.hpp"

#include <fmt/format.h>

#include <system_error>
#include <utility>

#include "base/read_file.hpp"
#include "base/texts.hpp"

namespace virelda::media {

namespace {

// Four threads share the operators of one run. Under ThreadSanitizer a run
// stays on its calling thread: the prebuilt runtime hands work to its own
// threads in ways the sanitizer cannot see, and it would report the runtime's
// own allocations as races.
#if defined(__SANITIZE_THREAD__)
constexpr int kIntraOpThreads = 1;
#else
constexpr int kIntraOpThreads = 4;
#endif

template <class T, void (*OrtApi::*Free)(T*)>
struct Release {
  void operator()(T* handle) const { (ort_api()->*Free)(handle); }
};
using SessionOptionsPtr =
    std::unique_ptr<OrtSessionOptions, Release<OrtSessionOptions, &OrtApi::ReleaseSessionOptions>>;
using MemoryInfoPtr = std::unique_ptr<OrtMemoryInfo, Release<OrtMemoryInfo, &OrtApi::ReleaseMemoryInfo>>;
using TypeAndShapePtr = std::unique_ptr<OrtTensorTypeAndShapeInfo,
                                        Release<OrtTensorTypeAndShapeInfo, &OrtApi::ReleaseTensorTypeAndShapeInfo>>;

// The one environment of the process, made with the runtime's default
// settings the first time a model is loaded. It is never released: model
// instances refer to it for as long as the process runs, and a run may still
// be going on a worker thread when the host leaves its loop. Held by a global
// so that leak checkers see it as reachable.
std::mutex environment_mutex;
OrtEnv* environment = nullptr;

std::expected<OrtEnv*, std::string> shared_environment() {
  const OrtApi* api = ort_api();
  if (api == nullptr)
    return std::unexpected(std::string("ONNX Runtime is older than API version ") + std::to_string(ORT_API_VERSION));
  const std::lock_guard lock(environment_mutex);
  if (environment == nullptr) {
    if (OrtStatus* status = api->CreateEnv(ORT_LOGGING_LEVEL_WARNING, "virelda", &environment)) {
      environment = nullptr;
      return std::unexpected(model_error_text(status));
    }
  }
  return environment;
}

std::expected<SessionOptionsPtr, std::string> shared_options() {
  const OrtApi& api = *ort_api();
  OrtSessionOptions* raw = nullptr;
  if (OrtStatus* status = api.CreateSessionOptions(&raw)) return std::unexpected(model_error_text(status));
  SessionOptionsPtr options(raw);
  // A runtime that cannot choose devices by policy runs on the CPU anyway.
  if (OrtStatus* status =
          api.SessionOptionsSetEpSelectionPolicy(options.get(), OrtExecutionProviderDevicePolicy_MAX_EFFICIENCY)) {
    api.ReleaseStatus(status);
  }
  if (OrtStatus* status = api.SetSessionGraphOptimizationLevel(options.get(), ORT_ENABLE_LAYOUT)) {
    return std::unexpected(model_error_text(status));
  }
  if (OrtStatus* status = api.SetIntraOpNumThreads(options.get(), kIntraOpThreads)) {
    return std::unexpected(model_error_text(status));
  }
  return options;
}

// The names of a session's inputs or outputs, through the functions given.
template <class Count, class Name>
std::expected<std::vector<std::string>, std::string> io_names(const OrtSession* session, Count count_of, Name name_of) {
  const OrtApi& api = *ort_api();
  OrtAllocator* allocator = nullptr;
  if (OrtStatus* status = api.GetAllocatorWithDefaultOptions(&allocator)) {
    return std::unexpected(model_error_text(status));
  }
  std::size_t count = 0;
  if (OrtStatus* status = (api.*count_of)(session, &count)) return std::unexpected(model_error_text(status));
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    char* name = nullptr;
    if (OrtStatus* status = (api.*name_of)(session, i, allocator, &name)) {
      return std::unexpected(model_error_text(status));
    }
    names.emplace_back(name);
    if (OrtStatus* status = api.AllocatorFree(allocator, name)) api.ReleaseStatus(status);
  }
  return names;
}

}  // namespace

const OrtApi* ort_api() {
  static const OrtApi* const api = OrtGetApiBase()->GetApi(ORT_API_VERSION);
  return api;
}

std::string model_error_text(OrtStatus* status) {
  std::string text = ort_api()->GetErrorMessage(status);
  ort_api()->ReleaseStatus(status);
  return text;
}

void OrtValueRelease::operator()(OrtValue* value) const { ort_api()->ReleaseValue(value); }

void OrtSessionRelease::operator()(OrtSession* session) const { ort_api()->ReleaseSession(session); }

std::expected<ModelInstance, std::string> load_model(const std::filesystem::path& model) {
  auto env = shared_environment();
  if (!env) return std::unexpected(std::move(env.error()));
  auto options = shared_options();
  if (!options) return std::unexpected(std::move(options.error()));
  std::error_code error;
  if (!std::filesystem::exists(model, error) || error) {
    return std::unexpected(fmt::format("File at `{}` does not exist", base::path_text(model)));
  }
  // Only a regular file is handed to the runtime: a folder of the model's
  // name is refused with a clear text, and a pipe would keep the runtime
  // waiting for ever, with every later load waiting behind it.
  if (const auto opened = base::open_regular_file(model); !opened) {
    return std::unexpected(base::io_error_text(model, opened.error()));
  }

  const OrtApi& api = *ort_api();
  OrtSession* raw = nullptr;
  if (OrtStatus* status = api.CreateSession(*env, model.c_str(), options->get(), &raw)) {
    return std::unexpected(model_error_text(status));
  }
  ModelInstance instance{.session = OrtSessionPtr(raw), .inputs = {}, .outputs = {}};
  auto inputs = io_names(raw, &OrtApi::SessionGetInputCount, &OrtApi::SessionGetInputName);
  if (!inputs) return std::unexpected(std::move(inputs.error()));
  auto outputs = io_names(raw, &OrtApi::SessionGetOutputCount, &OrtApi::SessionGetOutputName);
  if (!outputs) return std::unexpected(std::move(outputs.error()));
  instance.inputs = std::move(*inputs);
  instance.outputs = std::move(*outputs);
  return instance;
}

std::expected<std::vector<OrtValuePtr>, std::string> run_model(const ModelInstance& model, std::span<float> input,
                                                               std::span<const std::int64_t> shape) {
  if (model.inputs.empty()) return std::unexpected(base::tr("het model heeft geen invoer"));
  if (model.outputs.empty()) return std::unexpected(base::tr("het model heeft geen uitvoer"));
  const OrtApi& api = *ort_api();
  OrtMemoryInfo* raw_info = nullptr;
  if (OrtStatus* status = api.CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &raw_info)) {
    return std::unexpected(model_error_text(status));
  }
  const MemoryInfoPtr info(raw_info);
  OrtValue* raw_tensor = nullptr;
  if (OrtStatus* status =
          api.CreateTensorWithDataAsOrtValue(info.get(), input.data(), input.size_bytes(), shape.data(), shape.size(),
                                             ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &raw_tensor)) {
    return std::unexpected(model_error_text(status));
  }
  const OrtValuePtr tensor(raw_tensor);

  const char* const input_name = model.inputs.front().c_str();
  const OrtValue* const input_value = tensor.get();
  std::vector<const char*> output_names;
  output_names.reserve(model.outputs.size());
  for (const std::string& name : model.outputs) output_names.push_back(name.c_str());
  std::vector<OrtValue*> raw_outputs(model.outputs.size(), nullptr);
  OrtStatus* status = api.Run(model.session.get(), nullptr, &input_name, &input_value, 1, output_names.data(),
                              output_names.size(), raw_outputs.data());
  std::vector<OrtValuePtr> outputs;
  outputs.reserve(raw_outputs.size());
  for (OrtValue* value : raw_outputs) outputs.emplace_back(value);
  if (status != nullptr) return std::unexpected(model_error_text(status));
  for (const OrtValuePtr& value : outputs) {
    if (!value) return std::unexpected(base::tr("het model gaf niet al zijn uitvoer"));
  }
  return outputs;
}

std::expected<std::span<const float>, std::string> output_floats(OrtValue& value) {
  const OrtApi& api = *ort_api();
  OrtTensorTypeAndShapeInfo* raw_info = nullptr;
  if (OrtStatus* status = api.GetTensorTypeAndShape(&value, &raw_info)) {
    return std::unexpected(model_error_text(status));
  }
  const TypeAndShapePtr info(raw_info);
  ONNXTensorElementDataType type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
  if (OrtStatus* status = api.GetTensorElementType(info.get(), &type)) {
    return std::unexpected(model_error_text(status));
  }
  if (type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
    return std::unexpected(base::tr("de uitvoer van het model is geen tensor van 32-bit floats"));
  }
  std::size_t count = 0;
  if (OrtStatus* status = api.GetTensorShapeElementCount(info.get(), &count)) {
    return std::unexpected(model_error_text(status));
  }
  void* data = nullptr;
  if (OrtStatus* status = api.GetTensorMutableData(&value, &data)) return std::unexpected(model_error_text(status));
  if (count == 0) return std::span<const float>();
  return std::span<const float>(static_cast<const float*>(data), count);
}

std::expected<SharedModel*, std::string> ModelSlot::get_or_load(const std::filesystem::path& model) {
  const std::lock_guard lock(fill_);
  if (!model_) {
    auto instance = load_model(model);
    if (!instance) return std::unexpected(std::move(instance.error()));
    model_ = std::make_unique<SharedModel>();
    model_->instance = std::move(*instance);
  }
  return model_.get();
}

}  // namespace virelda::media
