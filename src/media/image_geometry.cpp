/*
 * Does the size arithmetic for cropping and scaling, so that a result never has a side of 0.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "media/image.hpp"

namespace virelda::media {

// Width and height must be at least 1, or the subtraction wraps. In a width of 100, x 120 and w 50
// become x 99 and w 1.
Rect clamp_rect(Rect rect, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t x = std::min(rect.x, width - 1);
  const std::uint32_t y = std::min(rect.y, height - 1);
  return {x, y, std::min(std::max(rect.w, 1U), width - x), std::min(std::max(rect.h, 1U), height - y)};
}

namespace {

constexpr double kMaxSide = std::numeric_limits<std::uint32_t>::max();

// Rounds halves away from zero, at least 1, at most the largest side.
std::uint32_t side(double value) { return static_cast<std::uint32_t>(std::clamp(std::round(value), 1.0, kMaxSide)); }

}  // namespace

Size fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t box_w, std::uint32_t box_h) {
  const double w = width;
  const double h = height;
  // The smaller ratio wins: 4000 x 3000 in a 1000 x 1000 box gives 0.25, so 1000 x 750.
  const double r = std::min(box_w / w, box_h / h);
  if (std::round(w * r) > kMaxSide) return {side(kMaxSide), side(h * kMaxSide / w)};
  if (std::round(h * r) > kMaxSide) return {side(w * kMaxSide / h), side(kMaxSide)};
  return {side(w * r), side(h * r)};
}

}  // namespace virelda::media
