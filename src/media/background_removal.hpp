#pragma once
// Background removal with the matting model: the pixels of a rectangle of a
// photo with an alpha channel, opaque where the person is.

#include <expected>
#include <filesystem>
#include <string>

#include "media/image.hpp"

namespace virelda::media {

// `rect` (not yet clamped) of `photo` as 8-bit RGBA, colours not
// premultiplied, with the alpha the model at `model` gives; or an error text.
[[nodiscard]] std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                                         const std::filesystem::path& model);

}  // namespace virelda::media
