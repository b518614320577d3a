#pragma once
// Background removal with the matting model: the pixels of a rectangle of a
// photo with an alpha channel, opaque where the person is.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <string>

#include "media/image.hpp"

namespace virelda::media {

class ModelSlot;

// No bound on the cut-out's size.
inline constexpr std::uint32_t kWholeCutout = std::numeric_limits<std::uint32_t>::max();

// `rect` (not yet clamped) of `photo` as 8-bit RGBA, colours not
// premultiplied, with the alpha the model at `model` gives; or an error text.
// `keep` is the longest side the caller keeps of it: a larger subject is
// made at twice that (its colours shrunk by area, the matte scaled straight
// to that size), for the caller to shrink the rest of the way with the
// filter it wants, so that a large photo is never worked on at full size. Its
// pixels are computed from `photo` when they are used.
// The model is loaded on the first call that succeeds in loading it and kept
// for the life of the process; later calls use it whatever path they name.
[[nodiscard]] std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                                         const std::filesystem::path& model,
                                                                         std::uint32_t keep = kWholeCutout);

// The same with the model kept in `slot` instead of the process's own.
[[nodiscard]] std::expected<DecodedImage, std::string> remove_background(const DecodedImage& photo, Rect rect,
                                                                         const std::filesystem::path& model,
                                                                         ModelSlot& slot,
                                                                         std::uint32_t keep = kWholeCutout);

}  // namespace virelda::media
