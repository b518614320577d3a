#pragma once
// The decoded image every photo feature passes around, and the two small
// pieces of geometry they share: fitting a rectangle inside an image and
// fitting an image inside a box.

#include <cstdint>
#include <memory>

#include <vips/vips8>

namespace virelda::media {

// A rectangle in image pixels.
struct Rect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The image library's in-memory image, upright, in the pixel format the file
// decoded to (grey or colour, with or without alpha, 8 or 16 bits or float);
// each user converts it to what it needs.
using DecodedImage = vips::VImage;

// A decoded image several holders read at once; freed with its last holder.
using SharedImage = std::shared_ptr<const DecodedImage>;

// `rect` moved and shrunk to lie inside a width x height image (both at least
// 1), never smaller than 1 x 1.
[[nodiscard]] Rect clamp_rect(Rect rect, std::uint32_t width, std::uint32_t height);

// The size of a width x height image scaled, proportions kept, to fit a
// box_w x box_h box; small images grow to fit too, so callers that only shrink
// test the size first. Each side is at least 1.
[[nodiscard]] Size fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t box_w, std::uint32_t box_h);

}  // namespace virelda::media
