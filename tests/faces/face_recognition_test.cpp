/*
 * Checks how a face is matched to people and how its portrait and JSON are made, on values built
 * in code, without pictures or a model. Small indexes go through rank_candidates, whose similarity
 * is the sum of products over the shared length. Hand-made detections go through portrait_square,
 * and one finished face is written as JSON. The tests share no state.
 */
#include "faces/face_recognition.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace virelda::faces {
namespace {

Entry entry(const char* xref, std::vector<float> emb) { return {xref, "k|0", std::move(emb)}; }

TEST(RankCandidates, EachPersonKeepsTheirBestFaceAndOnlyTheBestFourAtOrAboveAQuarterRemain) {
  Index index;
  index.entries = {
      entry("@I1@", {0.1F, 0}),
      entry("@I1@", {0.9F, 0}),
      entry("@I1@", {0.3F, 0}),
      entry("@I2@", {0.25F, 0}),  // exactly the limit
      entry("@I3@", {0.24F, 0}),
      entry("@I4@", {0.5F, 0}),
      entry("@I5@", {0.6F, 0}),
      entry("@I6@", {0.7F, 0}),
      // An entry of another model, shorter than the face: compared over its own length.
      entry("@I7@", {0.8F}),
  };
  const std::vector<float> face{1, 0.5F};
  // @I2@ passes the limit here too, but four people score higher, so the count drops it.
  EXPECT_EQ(rank_candidates(index, face),
            (std::vector<Candidate>{{"@I1@", 0.9F}, {"@I7@", 0.8F}, {"@I6@", 0.7F}, {"@I5@", 0.6F}}));

  // Leaves three faces of @I1@ and one of @I2@, so that 0.25 shows the limit itself is included.
  index.entries.resize(4);
  EXPECT_EQ(rank_candidates(index, face), (std::vector<Candidate>{{"@I1@", 0.9F}, {"@I2@", 0.25F}}));
  EXPECT_TRUE(rank_candidates(Index{}, face).empty());
}

TEST(RankCandidates, ManyEntriesAreSummedInIndexOrder) {
  // Enough entries of uneven lengths to fill the side-by-side sums.
  Index index;
  std::vector<float> face(37);
  for (std::size_t i = 0; i < face.size(); ++i) face[i] = 1.0F / static_cast<float>(i + 3);
  for (std::size_t e = 0; e < 21; ++e) {
    std::vector<float> emb(e % 5 == 0 ? 20 : 37);
    for (std::size_t i = 0; i < emb.size(); ++i) emb[i] = static_cast<float>((e * 7 + i * 3) % 11) / 10.0F;
    index.entries.push_back({"@I" + std::to_string(e) + "@", "k", emb});
  }
  const auto ranked = rank_candidates(index, face);
  ASSERT_EQ(ranked.size(), kMaxCandidates);
  for (const Candidate& c : ranked) {
    const auto& emb = std::ranges::find(index.entries, c.xref, &Entry::xref)->emb;
    float sum = 0;
    for (std::size_t i = 0; i < std::min(emb.size(), face.size()); ++i) sum += emb[i] * face[i];
    // Compared for exact equality: float addition depends on its order, so a sum grouped
    // differently could differ in the last bits.
    EXPECT_EQ(c.similarity, sum) << c.xref;
  }
}

Detection face_at(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, Point nose, float eye_y1,
                  float eye_y2) {
  Detection d{.x = x, .y = y, .w = w, .h = h, .landmarks = {}, .score = 0.9F};
  d.landmarks[0] = {nose.x - 20, eye_y1};
  d.landmarks[1] = {nose.x + 20, eye_y2};
  d.landmarks[2] = nose;
  return d;
}

TEST(PortraitSquare, IsCentredOnTheFaceAndKeptInsideThePhoto) {
  // The side is 1.5 times the longer face side, 120. The top fits a centre halfway between the
  // mean eye height 341 and the nose at 370: 355.5 - 90 = 265.5, cut to 265.
  EXPECT_EQ(portrait_square(face_at(400, 300, 100, 120, {450, 370}, 340, 342), 1000, 800),
            (media::Rect{360, 265, 180, 180}));
  // Near the right edge the square moves left to end at the edge.
  EXPECT_EQ(portrait_square(face_at(950, 300, 40, 40, {980, 320}, 310, 310), 1000, 800),
            (media::Rect{940, 285, 60, 60}));
  // A face larger than two thirds of the shorter side gets a square that large.
  EXPECT_EQ(portrait_square(face_at(100, 100, 600, 500, {400, 350}, 300, 300), 1000, 800),
            (media::Rect{0, 0, 800, 800}));
}

TEST(FoundFaceJson, WritesTheShortestFloats) {
  // Widened to double, 0.9F would print as 0.8999999761581421.
  const FoundFace face{{1, 2, 3, 4}, {5, 6, 7, 8}, 0.9F, {{"@I1@", 0.3F}}};
  EXPECT_EQ(app::json(std::vector<FoundFace>{face}).dump(),
            R"([{"rect":{"x":1,"y":2,"w":3,"h":4},"face":{"x":5,"y":6,"w":7,"h":8},"score":0.9,)"
            R"("candidates":[{"xref":"@I1@","similarity":0.3}]}])");
}

}  // namespace
}  // namespace virelda::faces
