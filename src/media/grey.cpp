#include "media/grey.hpp"

#include "media/image_encode.hpp"
#include "media/image_library.hpp"

namespace virelda::media {

namespace {

// Three 8-bit colour channels. An image whose interpretation names no colour
// space (a bare multiband image) has no route to sRGB; its first three
// channels, or its first one three times, are taken as they are.
DecodedImage srgb8_three_bands(const DecodedImage& image) {
  try {
    return to_rgb8(image);
  } catch (const vips::VError&) {
    forget_image_error();
  }
  if (image.bands() >= 3) return image.extract_band(0, vips::VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
  const DecodedImage first = image.extract_band(0);
  return first.bandjoin(first).bandjoin(first).cast(VIPS_FORMAT_UCHAR);
}

}  // namespace

DecodedImage rec709_luma(const DecodedImage& image) {
  return srgb8_three_bands(image).recomb(DecodedImage::new_matrixv(3, 1, 0.2126, 0.7152, 0.0722));
}

DecodedImage rec709_grey(const DecodedImage& image) { return rec709_luma(image).rint().cast(VIPS_FORMAT_UCHAR); }

}  // namespace virelda::media
