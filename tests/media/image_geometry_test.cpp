/*
 * Checks with literal numbers that a rectangle is clamped into a 100 x 50 picture and that a size
 * is scaled up or down to fit a box.
 */
#include <gtest/gtest.h>

#include "media/image.hpp"

namespace virelda::media {
namespace {

TEST(ClampRect, KeepsTheRectangleInsideAndAtLeastOnePixel) {
  struct Case {
    Rect in;
    Rect out;
  };
  for (const auto& [in, out] : {Case{{150, 20, 0, 0}, {99, 20, 1, 1}}, Case{{10, 10, 500, 500}, {10, 10, 90, 40}},
                                Case{{0, 0, 100, 50}, {0, 0, 100, 50}}, Case{{99, 49, 7, 7}, {99, 49, 1, 1}}}) {
    EXPECT_EQ(clamp_rect(in, 100, 50), out) << in.x << "," << in.y << "," << in.w << "," << in.h;
  }
}

TEST(FitWithin, ScalesBothWaysKeepingTheProportions) {
  EXPECT_EQ(fit_within(4000, 3000, 1600, 1600), (Size{1600, 1200}));
  EXPECT_EQ(fit_within(100, 50, 1600, 1600), (Size{1600, 800}));
  // The width would be 3 * 700 / 3000 = 0.7, but a side must not vanish, so 1 is expected.
  EXPECT_EQ(fit_within(3, 3000, 700, 700), (Size{1, 700}));
  EXPECT_EQ(fit_within(1, 1, 4294967295U, 4294967295U), (Size{4294967295U, 4294967295U}));
  EXPECT_EQ(fit_within(2, 1, 4294967295U, 4294967295U), (Size{4294967295U, 2147483648U}));
}

}  // namespace
}  // namespace virelda::media
