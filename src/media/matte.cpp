/*
 * Turns a float mask into 8-bit alpha and closes the holes inside its subject. These are two
 * separate calls: the first builds the matte, the second edits it in place.
 */
#include "media/matte.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace virelda::media {

namespace {

constexpr std::uint8_t kBackgroundAtMost = 95;

}  // namespace

// The span must hold at least size.w * size.h floats, row by row.
Matte matte_from_output(std::span<const float> values, Size size) {
  Matte matte{size, std::vector<std::uint8_t>(std::size_t{size.w} * size.h)};
  for (std::size_t i = 0; i < matte.alpha.size(); ++i) {
    // NaN would pass through clamp unchanged, and casting it to an integer is undefined.
    const float v = std::isnan(values[i]) ? 0.0F : std::clamp(values[i], 0.0F, 1.0F);
    // The cast truncates: 0.5 gives 127.5, stored as 127.
    matte.alpha[i] = static_cast<std::uint8_t>(std::clamp(v * 255.0F, 0.0F, 255.0F));
  }
  return matte;
}

// Walks the background inward from the border through side neighbours, not diagonals; low pixels
// it never meets become opaque. In a 3 x 3 matte of 200 with centre 40 the centre becomes 255, but
// with the top middle pixel at 95 it stays 40.
void fill_enclosed_holes(Matte& matte) {
  const std::size_t w = matte.size.w;
  const std::size_t h = matte.size.h;
  if (w == 0 || h == 0) return;
  std::vector<std::uint8_t>& alpha = matte.alpha;
  const auto low = [&](std::size_t i) { return alpha[i] <= kBackgroundAtMost; };

  // Each pixel is marked once and pushes at most its four neighbours, so the
  // walk stays linear in the matte's size.
  std::vector<bool> reached(alpha.size(), false);
  std::vector<std::size_t> stack;
  const auto seed = [&](std::size_t i) {
    if (low(i)) stack.push_back(i);
  };
  for (std::size_t x = 0; x < w; ++x) {
    seed(x);
    seed((h - 1) * w + x);
  }
  for (std::size_t y = 0; y < h; ++y) {
    seed(y * w);
    seed(y * w + w - 1);
  }
  while (!stack.empty()) {
    const std::size_t i = stack.back();
    stack.pop_back();
    // Several neighbours can push the same pixel before it is marked.
    if (reached[i]) continue;
    reached[i] = true;
    const std::size_t x = i % w;
    const std::size_t y = i / w;
    const auto visit = [&](std::size_t j) {
      if (!reached[j] && low(j)) stack.push_back(j);
    };
    if (x > 0) visit(i - 1);
    if (x + 1 < w) visit(i + 1);
    if (y > 0) visit(i - w);
    if (y + 1 < h) visit(i + w);
  }
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    if (low(i) && !reached[i]) alpha[i] = 255;
  }
}

}  // namespace virelda::media
