#include "media/matting_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace virelda::media {

namespace {

constexpr float kMaxWorkingSide = 1600.0F;
constexpr float kModelShortSide = 512.0F;
constexpr float kModelStep = 32.0F;
// Sixteen times the shorter side; the widest case a person is drawn in, a
// long row of people, stays far below it.
constexpr std::uint32_t kMaxModelSide = 8192;

// Cut towards zero, at least 1: a box of no pixels would shrink everything
// to one pixel.
std::uint32_t box_side(float value) { return std::max(static_cast<std::uint32_t>(value), 1U); }

std::uint32_t model_side(float value) {
  return static_cast<std::uint32_t>(std::max(std::round(value / kModelStep), 1.0F) * kModelStep);
}

}  // namespace

Size working_size(Size context) {
  const float s = std::min(kMaxWorkingSide / static_cast<float>(std::max(context.w, context.h)), 1.0F);
  if (s >= 1.0F) return context;
  const Size box{box_side(static_cast<float>(context.w) * s), box_side(static_cast<float>(context.h) * s)};
  if (box == context) return context;
  return fit_within(context.w, context.h, box.w, box.h);
}

Size model_input_size(Size working) {
  const float k = kModelShortSide / static_cast<float>(std::min(working.w, working.h));
  return {model_side(static_cast<float>(working.w) * k), model_side(static_cast<float>(working.h) * k)};
}

std::optional<MattingPlan> plan_matting(Rect rect, Size photo) {
  MattingPlan plan;
  plan.subject = clamp_rect(rect, photo.w, photo.h);
  const Rect& r = plan.subject;
  // In 64 bits: the far edges with their margins may pass the 32-bit range.
  const std::uint64_t x0 = r.x - std::min(r.x, r.w / 2);
  const std::uint64_t y0 = r.y - std::min(r.y, r.h / 2);
  const std::uint64_t x1 = std::min<std::uint64_t>(photo.w, std::uint64_t{r.x} + r.w + r.w / 2);
  const std::uint64_t y1 = std::min<std::uint64_t>(photo.h, std::uint64_t{r.y} + r.h + r.h / 2);
  plan.context = clamp_rect({static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
                             static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)},
                            photo.w, photo.h);
  plan.working = working_size({plan.context.w, plan.context.h});
  plan.model = model_input_size(plan.working);
  if (std::max(plan.model.w, plan.model.h) > kMaxModelSide) return std::nullopt;
  return plan;
}

}  // namespace virelda::media
