#pragma once
// Grey with the Rec. 709 weights, 0.2126 R + 0.7152 G + 0.0722 B: the
// brightness that the fingerprints and the quality checks of photos read.

#include "media/image.hpp"

namespace virelda::media {

// One band of floats from 0 to 255, not rounded. Colour is first brought to
// 8-bit sRGB (deeper channels scaled down, grey spread to three channels);
// alpha is dropped. Lazy, like every image operation: errors of the pixels
// show when they are read.
[[nodiscard]] DecodedImage rec709_luma(const DecodedImage& image);

// The same rounded to one band of 8 bits.
[[nodiscard]] DecodedImage rec709_grey(const DecodedImage& image);

}  // namespace virelda::media
