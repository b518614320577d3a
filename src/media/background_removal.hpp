#pragma once
// Background removal with the matting model: the pixels of a rectangle of a
// photo with an alpha channel, opaque where the person is.

#include <expected>
#include <filesystem>
#include <string>

#include "media/image.hpp"

namespace virelda::media {

class ModelSlot;

// `rect` (not yet clamped) of `photo` as 8-bit RGBA, colours not
// premultiplied, with the alpha the model at `model` gives; or an error text.
// The model is loaded on the first call that succeeds in loading it and kept
// for the life of the process; later calls use it whatever path they name.
[[nodiscard]] std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                                         const std::filesystem::path& model);

// The same with the model kept in `slot` instead of the process's own.
[[nodiscard]] std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                                         const std::filesystem::path& model,
                                                                         ModelSlot& slot);

}  // namespace virelda::media
