/*
 * Checks the arithmetic around the face detector with hand-made numbers, without running a model.
 * An image is divided into passes, decode_stride turns the raw outputs of a pass into boxes in
 * image pixels and appends them to a list, and merge_detections reduces such a list to one box for
 * each face. Conversion from float to unsigned is checked at its limits.
 */
#include "faces/face_detection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace virelda::faces {
namespace {

using media::Rect;

TEST(DetectionPasses, LargeImagesAreAlsoSearchedInOverlappingTiles) {
  struct Case {
    std::uint32_t w, h;
    std::vector<Rect> tiles;  // after the whole-image pass
  };
  // Tiles start once the longer side exceeds 1100. Each expected tile is a cell widened by a
  // quarter towards its neighbours: 2000 / 2 = 1000, plus 250, gives 0 to 1250 and 750 to 2000.
  // With 1101 the cell is 550 and the margin 137, so the first tile is 687 wide and the last,
  // which runs to the edge, 688.
  const Case cases[] = {
      {1100, 800, {}},
      {640, 640, {}},
      {1101, 500, {{0, 0, 687, 312}, {413, 0, 688, 312}, {0, 188, 687, 312}, {413, 188, 688, 312}}},
      {2000, 1500, {{0, 0, 1250, 937}, {750, 0, 1250, 937}, {0, 563, 1250, 937}, {750, 563, 1250, 937}}},
  };
  for (const Case& c : cases) {
    std::vector<Rect> expected{{0, 0, c.w, c.h}};
    expected.insert(expected.end(), c.tiles.begin(), c.tiles.end());
    EXPECT_EQ(detection_passes(c.w, c.h), expected) << c.w << " x " << c.h;
  }
  const std::vector<Rect> huge = detection_passes(4500, 3000);  // ceil(4.09) = 5, capped at 4
  // The whole image plus 4 x 4 tiles. The last one ends exactly in the corner: 3094 + 1406 = 4500
  // and 2063 + 937 = 3000.
  ASSERT_EQ(huge.size(), 17U);
  EXPECT_EQ(huge[1], (Rect{0, 0, 1406, 937}));
  EXPECT_EQ(huge[16], (Rect{3094, 2063, 1406, 937}));
  EXPECT_EQ(detection_passes(0, 0), (std::vector<Rect>{{0, 0, 0, 0}}));
}

Detection box(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, float score) {
  return {.x = x, .y = y, .w = w, .h = h, .landmarks = {}, .score = score};
}

TEST(MergeDetections, KeepsTheBestOfOverlappingBoxesDropsSmallOnesAndSortsByX) {
  // Two boxes 100 wide that share 100 x 52: 5200 / (10000 + 10000 - 5200) = 0.3514 ≥ 0.35.
  const Detection best = box(500, 100, 100, 100, 0.9F);
  const Detection same_face = box(500, 148, 100, 100, 0.8F);
  // Sharing 100 x 51: 0.3423 < 0.35, a face of its own.
  const Detection below = box(500, 149, 100, 100, 0.7F);
  const Detection left = box(10, 10, 40, 40, 0.65F);
  // The box same_face covers nearly all of below, but once best has suppressed it, it suppresses
  // nothing itself. Best and below share x 500 and stay in score order.
  EXPECT_EQ(merge_detections({same_face, left, best, below}), (std::vector<Detection>{left, best, below}));

  // A small box with a high score suppresses a large one and is then dropped
  // itself; 31 pixels on either side is too small.
  const Detection small = box(0, 0, 31, 200, 0.95F);
  const Detection large = box(0, 0, 40, 200, 0.7F);
  // They share 6200 of 8000 pixels, 0.775, so large goes first. Dropping small boxes before the
  // overlap check would leave large in the result.
  EXPECT_TRUE(merge_detections({small, large}).empty());
  EXPECT_TRUE(merge_detections({box(0, 0, 200, 31, 0.9F)}).empty());

  // Equal x keep their score order.
  const Detection a = box(300, 0, 50, 50, 0.7F);
  const Detection b = box(300, 400, 50, 50, 0.9F);
  EXPECT_EQ(merge_detections({a, b}), (std::vector<Detection>{b, a}));
}

TEST(SaturatingU32, TruncatesAndSaturates) {
  // A plain cast of NaN, a negative number beyond the range or a too large one is undefined in
  // C++, so each needs a fixed result.
  EXPECT_EQ(saturating_u32(std::numeric_limits<float>::quiet_NaN()), 0U);
  EXPECT_EQ(saturating_u32(-5.5F), 0U);
  EXPECT_EQ(saturating_u32(31.99F), 31U);
  EXPECT_EQ(saturating_u32(1e12F), std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(saturating_u32(std::numeric_limits<float>::infinity()), std::numeric_limits<std::uint32_t>::max());
}

// One stride-16 output of 1600 anchors with a face at anchor (row 10, col 12).
struct Stride16 {
  // A canvas of 640 pixels has 40 x 40 = 1600 cells of 16 pixels. Each has one value in cls and
  // obj, four for the box and ten for five landmarks.
  std::vector<float> cls = std::vector<float>(1600, 0.0F);
  std::vector<float> obj = std::vector<float>(1600, 0.0F);
  std::vector<float> bbox = std::vector<float>(1600 * 4, 0.0F);
  std::vector<float> kps = std::vector<float>(1600 * 10, 0.0F);
  StrideOutputs outputs() const { return {16, cls, obj, bbox, kps}; }
};

TEST(DecodeStride, MapsAnAnchorBackIntoTheTile) {
  Stride16 s;
  const std::size_t i = 10 * 40 + 12;
  s.cls[i] = 0.6F;  // score sqrt(0.6 · 0.6) = 0.6 exactly enough to count
  s.obj[i] = 0.6F;
  // Offsets count in cells: (12 + 0.5) · 16 = 200 and (10 + 0.25) · 16 = 164. Sizes are
  // logarithms, so 6 and 7 cells give 96 and 112.
  s.bbox[4 * i + 0] = 0.5F;
  s.bbox[4 * i + 1] = 0.25F;
  s.bbox[4 * i + 2] = std::log(6.0F);
  s.bbox[4 * i + 3] = std::log(7.0F);
  s.kps[10 * i + 4] = 0.5F;  // the nose, half a cell right and down
  s.kps[10 * i + 5] = 0.5F;
  s.cls[3] = 0.59F;  // below the limit
  s.obj[3] = 0.59F;
  std::vector<Detection> out;
  ASSERT_TRUE(decode_stride(s.outputs(), 0.5F, {100, 50, 1280, 1000}, out));
  ASSERT_EQ(out.size(), 1U);
  const Detection& d = out[0];
  // Centre (200, 164) and size 96 x 112 on the canvas; the pass shrank by 2.
  const float bw = std::exp(std::log(6.0F)) * 16;
  const float bh = std::exp(std::log(7.0F)) * 16;
  // The left edge is (200 - 48) / 0.5 + 100 = 404. The same float steps are repeated here because
  // rounding in exp and log may put the truncated result one lower.
  EXPECT_EQ(d.x, static_cast<std::uint32_t>((200.0F - 0.5F * bw) / 0.5F + 100.0F));
  EXPECT_EQ(d.y, static_cast<std::uint32_t>((164.0F - 0.5F * bh) / 0.5F + 50.0F));
  EXPECT_EQ(d.w, static_cast<std::uint32_t>(bw / 0.5F));
  EXPECT_EQ(d.h, static_cast<std::uint32_t>(bh / 0.5F));
  EXPECT_NEAR(d.w, 192, 1);
  EXPECT_NEAR(d.x, 404, 1);
  EXPECT_FLOAT_EQ(d.score, std::sqrt(0.6F * 0.6F));
  EXPECT_EQ(d.landmarks[2], (Point{12.5F * 16 / 0.5F + 100, 10.5F * 16 / 0.5F + 50}));
  EXPECT_EQ(d.landmarks[0], (Point{12.0F * 16 / 0.5F + 100, 10.0F * 16 / 0.5F + 50}));
}

TEST(DecodeStride, ABoxOffTheTopLeftStartsAtZero) {
  Stride16 s;
  s.cls[0] = s.obj[0] = 1.0F;
  // The centre lies at -48 and the size is exp(0) · 16 = 16, so the edge at -56 is raised to zero
  // while the width stays 16.
  s.bbox[0] = -3.0F;
  s.bbox[1] = -3.0F;
  std::vector<Detection> out;
  ASSERT_TRUE(decode_stride(s.outputs(), 1.0F, {0, 0, 640, 640}, out));
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].x, 0U);
  EXPECT_EQ(out[0].y, 0U);
  EXPECT_EQ(out[0].w, 16U);
}

TEST(DecodeStride, OutputsShorterThanTheirAnchorsAreRefused) {
  Stride16 short_bbox;
  short_bbox.bbox.resize(100 * 4);
  Stride16 short_kps;
  // One anchor too few is enough to be refused.
  short_kps.kps.resize(1599 * 10);
  Stride16 short_obj;
  short_obj.obj.resize(3);
  for (const Stride16* s : {&short_bbox, &short_kps, &short_obj}) {
    // The list starts with a box from before, which a refusal must leave as the only one.
    std::vector<Detection> out{box(1, 1, 50, 50, 0.9F)};
    const auto decoded = decode_stride(s->outputs(), 1.0F, {0, 0, 640, 640}, out);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().find("_16"), std::string::npos) << decoded.error();
    EXPECT_EQ(out.size(), 1U);
  }
}

}  // namespace
}  // namespace virelda::faces
