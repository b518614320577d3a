/*
 * Tests the alignment step that turns a photo and five face landmarks into a square picture with
 * three bytes per pixel. The source pictures store their own coordinates as colours, so a pixel of
 * the result tells which source position it was sampled from. Apart from the coinciding points,
 * landmarks are made by scaling and shifting ALIGN_TEMPLATE, which makes the expected source
 * position a simple sum.
 */
#include "faces/face_embedding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace virelda::faces {
namespace {

const bool vips_ready = VIPS_INIT("virelda-tests") == 0;

// A picture whose every pixel tells where it is: red x, green y, blue x + y.
media::DecodedImage coordinates(int w, int h) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Red and green hold x and y without a wrap only up to 255, so w and h must stay at 256 or
      // below.
      pixels.push_back(static_cast<std::uint8_t>(x));
      pixels.push_back(static_cast<std::uint8_t>(y));
      pixels.push_back(static_cast<std::uint8_t>((x + y) % 256));
    }
  }
  // The copying call is needed because pixels is freed when this function returns.
  return media::DecodedImage(vips_image_new_from_memory_copy(pixels.data(), pixels.size(), w, h, 3, VIPS_FORMAT_UCHAR));
}

const std::uint8_t* pixel(const std::vector<std::uint8_t>& aligned, std::uint32_t x, std::uint32_t y) {
  return &aligned[3 * (y * kAlignedSide + x)];
}

Landmarks scaled(const Landmarks& points, float factor, float dx = 0) {
  Landmarks out = points;
  for (Point& p : out) p = {p.x * factor + dx, p.y * factor};
  return out;
}

TEST(EstimateSimilarity, TheTemplateMapsOntoItselfAndADoubledFaceIsHalved) {
  const auto same = estimate_similarity(ALIGN_TEMPLATE);
  ASSERT_TRUE(same);
  EXPECT_NEAR(same->a, 1, 1e-4);
  EXPECT_NEAR(same->b, 0, 1e-4);
  EXPECT_NEAR(same->tx, 0, 1e-2);
  EXPECT_NEAR(same->ty, 0, 1e-2);
  const auto doubled = estimate_similarity(scaled(ALIGN_TEMPLATE, 2));
  ASSERT_TRUE(doubled);
  // The transform runs from photo to template, so a face twice as large gives a scale of 0.5.
  EXPECT_NEAR(doubled->a, 0.5, 1e-4);
  EXPECT_NEAR(doubled->b, 0, 1e-4);
  const Landmarks together{{{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}};
  EXPECT_FALSE(estimate_similarity(together));
}

TEST(AlignFace, OnTheTemplateTheSourceComesBackExceptItsLastRowAndColumn) {
  ASSERT_TRUE(vips_ready);
  const auto aligned = align_face(coordinates(112, 112), ALIGN_TEMPLATE);
  for (std::uint32_t y : {0U, 40U, 110U}) {
    for (std::uint32_t x : {0U, 57U, 110U}) {
      const std::uint8_t* p = pixel(aligned, x, y);
      EXPECT_NEAR(p[0], x, 1) << x << "," << y;
      EXPECT_NEAR(p[1], y, 1) << x << "," << y;
    }
  }
  // A position on the last column or row of the source falls outside.
  EXPECT_EQ(pixel(aligned, 111, 50)[0], 0);
  EXPECT_EQ(pixel(aligned, 50, 111)[1], 0);
}

TEST(AlignFace, ADoubledFaceIsSampledAtTwiceTheCoordinates) {
  const auto aligned = align_face(coordinates(250, 250), scaled(ALIGN_TEMPLATE, 2));
  // Output (30, 20) reads source (60, 40), the inverse of the 0.5 scale.
  EXPECT_NEAR(pixel(aligned, 30, 20)[0], 60, 1);
  EXPECT_NEAR(pixel(aligned, 30, 20)[1], 40, 1);
}

TEST(AlignFace, WhatMapsOutsideThePhotoIsBlack) {
  // The face moved so far left that its first eye lies at x = 3.
  const float shift = 3 - ALIGN_TEMPLATE[0].x;
  const auto aligned = align_face(coordinates(200, 200), scaled(ALIGN_TEMPLATE, 1, shift));
  const std::uint8_t* left = pixel(aligned, 5, 60);
  EXPECT_EQ(left[0] + left[1] + left[2], 0);
  // Output x reads source x + shift, and shift is negative here, so column 5 falls left of the
  // photo while column 80 lies inside it.
  EXPECT_NEAR(pixel(aligned, 80, 60)[0], 80 + shift, 1);
  // Landmarks that coincide give an all-black face, not garbage.
  const Landmarks together{{{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}};
  const auto black = align_face(coordinates(200, 200), together);
  EXPECT_EQ(std::count(black.begin(), black.end(), 0), static_cast<long>(black.size()));
}

}  // namespace
}  // namespace virelda::faces
