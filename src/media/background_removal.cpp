#include "media/background_removal.hpp"

#include <algorithm>
#include <cmath>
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

// The size the cut-out of a subject is made at for a caller that keeps
// `keep` pixels a side: the subject's own, or twice `keep` when it is larger.
Size cutout_size(const Rect& subject, std::uint32_t keep) {
  const std::uint64_t most = std::uint64_t{keep} * 2;
  if (std::max(subject.w, subject.h) <= most) return {subject.w, subject.h};
  const auto side = static_cast<std::uint32_t>(most);
  return fit_within(subject.w, subject.h, side, side);
}

// The subject's colours at `size`, with the matte scaled to the context at
// that scale and cut under the subject, as alpha. Left to be computed as it
// is used; at its full size, a cut-out of a whole large photo, four bands
// with its colours weighted by the alpha as the caller shrinks it, took
// gigabytes for a picture that ends at 700 pixels.
DecodedImage cut_out(const DecodedImage& photo, const MattingPlan& plan, const Matte& matte, Size size) {
  // A copy of the matte's pixels: an image over memory it does not own would
  // outlive that memory in the library's operation cache.
  VipsImage* copied = vips_image_new_from_memory_copy(matte.alpha.data(), matte.alpha.size(), pixels(matte.size.w),
                                                      pixels(matte.size.h), 1, VIPS_FORMAT_UCHAR);
  if (copied == nullptr) throw vips::VError();
  const DecodedImage small(copied);
  const Rect& s = plan.subject;
  const Rect& c = plan.context;
  // The context at the cut-out's scale holds the subject's `size` whole: it
  // is at least the subject on each side.
  const double x_scale = static_cast<double>(size.w) / s.w;
  const double y_scale = static_cast<double>(size.h) / s.h;
  const auto at_scale = [](std::uint32_t value, double scale) {
    return static_cast<std::uint32_t>(std::lround(value * scale));
  };
  const Size context{std::max(at_scale(c.w, x_scale), size.w), std::max(at_scale(c.h, y_scale), size.h)};
  const DecodedImage full = scale_to(small, context, ScaleFilter::Linear);
  const std::uint32_t x = std::min(at_scale(s.x - c.x, x_scale), context.w - size.w);
  const std::uint32_t y = std::min(at_scale(s.y - c.y, y_scale), context.h - size.h);
  const DecodedImage alpha = full.extract_area(pixels(x), pixels(y), pixels(size.w), pixels(size.h));
  return scale_to(to_rgb8(crop_clamped(photo, s)), size, ScaleFilter::Box).bandjoin(alpha);
}

}  // namespace

std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                           const std::filesystem::path& model, std::uint32_t keep) {
  return remove_background(photo, rect, model, *background_model, keep);
}

std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                           const std::filesystem::path& model, ModelSlot& slot,
                                                           std::uint32_t keep) {
  try {
    const auto plan =
        plan_matting(rect, {static_cast<std::uint32_t>(photo.width()), static_cast<std::uint32_t>(photo.height())});
    if (!plan) return std::unexpected(base::tr("rechthoek te smal voor achtergrondverwijdering"));
    std::vector<float> input = model_input(photo, *plan);
    auto matte = run_matting(slot, model, input, plan->model);
    if (!matte) return std::unexpected(std::move(matte.error()));
    fill_enclosed_holes(*matte);
    return cut_out(photo, *plan, *matte, cutout_size(plan->subject, keep));
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

}  // namespace virelda::media
