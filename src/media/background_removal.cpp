#include "media/background_removal.hpp"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/texts.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "media/image_scale.hpp"
#include "media/matte.hpp"
#include "media/matting_geometry.hpp"
#include "media/onnx_runtime.hpp"

namespace virelda::media {

namespace {

// BACKGROUND_MODEL: the process's background-removal model. Never freed: a
// run may still be going on a worker thread when the host leaves its loop.
// Held by a global so that leak checkers see it as reachable.
ModelSlot* const background_model = new ModelSlot;

int pixels(std::uint32_t side) { return static_cast<int>(side); }

// The model's input: the context at the model's size as planes of R, G and
// B, each value from -1 to 1.
std::vector<float> model_input(const DecodedImage& photo, const MattingPlan& plan) {
  const DecodedImage working = scale_to(to_rgb8(crop_clamped(photo, plan.context)), plan.working, ScaleFilter::Linear);
  const DecodedImage scaled = scale_to(working, plan.model, ScaleFilter::Linear).copy_memory();
  const auto* rgb = static_cast<const std::uint8_t*>(scaled.data());
  const std::size_t plane = std::size_t{plan.model.w} * plan.model.h;
  std::vector<float> input(3 * plane);
  for (std::size_t i = 0; i < plane; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      input[c * plane + i] = (static_cast<float>(rgb[3 * i + c]) / 255.0F - 0.5F) * 2.0F;
    }
  }
  return input;
}

// Runs the model, loading it first when the slot is empty, and reads its
// first output as the matte, all under the model's lock.
std::expected<Matte, std::string> run_matting(ModelSlot& slot, const std::filesystem::path& path,
                                              std::vector<float>& input, Size size) {
  auto model = slot.get_or_load(path);
  if (!model) return std::unexpected(base::tr_args("ONNX-model laden: {fout}", {{"fout", model.error()}}));
  const std::lock_guard lock((*model)->lock);
  const std::int64_t shape[] = {1, 3, size.h, size.w};
  auto outputs = run_model((*model)->instance, input, shape);
  if (!outputs) return std::unexpected(std::move(outputs.error()));
  auto values = output_floats(*outputs->front());
  if (!values) return std::unexpected(std::move(values.error()));
  const std::size_t needed = std::size_t{size.w} * size.h;
  if (values->size() < needed) {
    return std::unexpected(base::tr_args("de uitvoer van het model is te kort: {n} waarden voor {m} beeldpunten",
                                         {{"n", std::to_string(values->size())}, {"m", std::to_string(needed)}}));
  }
  return matte_from_output(*values, size);
}

// The subject's colours with the matte, scaled back to the context's full
// size and cut under the subject, as alpha.
DecodedImage cut_out(const DecodedImage& photo, const MattingPlan& plan, const Matte& matte) {
  // A copy of the matte's pixels: an image over memory it does not own would
  // outlive that memory in the library's operation cache.
  VipsImage* copied = vips_image_new_from_memory_copy(matte.alpha.data(), matte.alpha.size(), pixels(matte.size.w),
                                                      pixels(matte.size.h), 1, VIPS_FORMAT_UCHAR);
  if (copied == nullptr) throw vips::VError();
  const DecodedImage small(copied);
  const DecodedImage full = scale_to(small, {plan.context.w, plan.context.h}, ScaleFilter::Linear);
  const Rect& s = plan.subject;
  const DecodedImage alpha =
      full.extract_area(pixels(s.x - plan.context.x), pixels(s.y - plan.context.y), pixels(s.w), pixels(s.h));
  return to_rgb8(crop_clamped(photo, s)).bandjoin(alpha).copy_memory();
}

}  // namespace

std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                           const std::filesystem::path& model) {
  return remove_background(photo, rect, model, *background_model);
}

std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                           const std::filesystem::path& model, ModelSlot& slot) {
  try {
    const auto plan =
        plan_matting(rect, {static_cast<std::uint32_t>(photo.width()), static_cast<std::uint32_t>(photo.height())});
    if (!plan) return std::unexpected(base::tr("rechthoek te smal voor achtergrondverwijdering"));
    std::vector<float> input = model_input(photo, *plan);
    auto matte = run_matting(slot, model, input, plan->model);
    if (!matte) return std::unexpected(std::move(matte.error()));
    fill_enclosed_holes(*matte);
    return cut_out(photo, *plan, *matte);
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

}  // namespace virelda::media
