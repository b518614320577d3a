#pragma once
// Shrinking by area averaging: each new pixel is the mean of the source
// pixels it covers, parts of pixels weighed by the part covered. The face
// index measures whole photos on such a copy.

#include "media/image.hpp"

namespace virelda::faces {

// The image as 8-bit RGB, shrunk to `size` (each side at least 1 and at
// most the image's own).
[[nodiscard]] media::DecodedImage area_average(const media::DecodedImage& image, media::Size size);

}  // namespace virelda::faces
