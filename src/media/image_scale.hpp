#pragma once
// Cutting rectangles out of decoded images and scaling them. Transparent
// pixels never bleed their stored colour into their neighbours: an image with
// alpha is scaled with its colours weighted by the alpha.

#include <cstdint>

#include "media/image.hpp"

namespace virelda::media {

enum class ScaleFilter {
  Box,       // each output pixel the average of the pixels under it (previews, thumbnails)
  Linear,    // the triangle filter alone, each output pixel from all the pixels it covers
  Lanczos3,  // sharp, for pictures that are stored
};

// The image scaled to exactly `size` (both sides at least 1), in its own
// pixel format; enlarging blends the nearest pixels by position.
[[nodiscard]] DecodedImage scale_to(const DecodedImage& image, Size size, ScaleFilter filter);

// The image scaled down to fit a limit x limit box when its longer side
// exceeds the limit; otherwise the image itself. Never enlarges.
[[nodiscard]] DecodedImage shrink_to_fit(const DecodedImage& image, std::uint32_t limit, ScaleFilter filter);

// The pixels of `rect` after clamp_rect: always inside the image, at least 1 x 1.
[[nodiscard]] DecodedImage crop_clamped(const DecodedImage& image, Rect rect);

}  // namespace virelda::media
