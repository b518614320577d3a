#pragma once
// The matte of a background removal: one 8-bit alpha per pixel, 0 where the
// background is and 255 where the person is.

#include <cstdint>
#include <span>
#include <vector>

#include "media/image.hpp"

namespace virelda::media {

struct Matte {
  Size size;
  std::vector<std::uint8_t> alpha;  // row by row, size.w * size.h values
};

// The matte of a model's output: its first w * h values read row by row,
// each clamped to 0 to 1, times 255 and cut towards zero. A value that is not
// a number counts as background. `values` holds at least w * h values.
[[nodiscard]] Matte matte_from_output(std::span<const float> values, Size size);

// Background the person encloses becomes person: every pixel of at most 95
// that no path of left, right, up and down neighbours of at most 95 joins to
// the matte's border is set to 255. The background keeps its soft values.
void fill_enclosed_holes(Matte& matte);

}  // namespace virelda::media
