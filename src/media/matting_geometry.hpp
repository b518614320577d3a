#pragma once
// The rectangles and sizes of one background removal: what the matting model
// sees of the photo, and at what size.

#include <optional>

#include "media/image.hpp"

namespace virelda::media {

struct MattingPlan {
  Rect subject;  // the caller's rectangle, clamped into the photo
  Rect context;  // the subject with half its width and height around it, cut at the photo's edges
  Size working;  // the context scaled to at most 1600 pixels on its longer side, never enlarged
  Size model;    // the model's input: the shorter side 512, each side a multiple of 32
};

// The context scaled down, when its longer side exceeds 1600 pixels, to fit
// what that scale gives in single precision; otherwise the context itself.
[[nodiscard]] Size working_size(Size context);

// The model's input size for a working size: the shorter side becomes 512,
// the longer keeps the proportions, each rounded to the nearest multiple of 32
// (halves away from zero), at least 32.
[[nodiscard]] Size model_input_size(Size working);

// The plan for `rect` (not yet clamped) on a photo of this size (each side at
// least 1). Nothing when the model's input would be absurdly long, as for a
// rectangle of one row of pixels: its tensor would take gigabytes.
[[nodiscard]] std::optional<MattingPlan> plan_matting(Rect rect, Size photo);

}  // namespace virelda::media
