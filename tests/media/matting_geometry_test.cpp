#include "media/matting_geometry.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace virelda::media {

void PrintTo(const Size& s, std::ostream* out) { *out << s.w << "x" << s.h; }
void PrintTo(const Rect& r, std::ostream* out) { *out << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")"; }

namespace {

TEST(MattingGeometry, TheContextAddsHalfTheSubjectOnEverySideWithinThePhoto) {
  struct Case {
    Rect rect;
    Size photo;
    Rect subject, context;
    Size model;
  };
  const Case cases[] = {
      {{500, 400, 200, 300}, {2000, 1500}, {500, 400, 200, 300}, {400, 250, 400, 600}, {512, 768}},
      {{0, 0, 100, 100}, {2000, 1500}, {0, 0, 100, 100}, {0, 0, 150, 150}, {512, 512}},
      // Beyond the photo: clamped first, and the margin stops at the edge.
      {{1900, 1400, 500, 500}, {2000, 1500}, {1900, 1400, 100, 100}, {1850, 1350, 150, 150}, {512, 512}},
      {{0, 0, 1, 1}, {3, 3}, {0, 0, 1, 1}, {0, 0, 1, 1}, {512, 512}},
      {{0, 0, 0, 0}, {3, 3}, {0, 0, 1, 1}, {0, 0, 1, 1}, {512, 512}},  // an empty rectangle is one pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rect));
    const auto plan = plan_matting(c.rect, c.photo);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->subject, c.subject);
    EXPECT_EQ(plan->context, c.context);
    EXPECT_EQ(plan->model, c.model);
  }
}

TEST(MattingGeometry, LargeContextsShrinkAndTheModelSeesTheShortSideAt512) {
  struct Case {
    Size context, working, model;
  };
  const Case cases[] = {
      {{400, 600}, {400, 600}, {512, 768}},    {{2400, 1800}, {1600, 1200}, {672, 512}},
      {{3000, 500}, {1596, 266}, {3072, 512}},  // targets 1600 x 266, fitted
      {{100, 37}, {100, 37}, {1376, 512}},      // small contexts are not enlarged
      {{1600, 900}, {1600, 900}, {896, 512}},  {{1601, 1601}, {1600, 1600}, {512, 512}},
      {{4000, 1}, {1600, 1}, {819200, 512}},  // a row of one pixel stays one pixel high
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.context));
    EXPECT_EQ(working_size(c.context), c.working);
    EXPECT_EQ(model_input_size(c.working), c.model);
  }
}

TEST(MattingGeometry, AModelInputOfGigabytesIsRefused) {
  // A rectangle one pixel high and 1000 wide would need a 768,000 x 512
  // input; sixteen to one is still accepted.
  EXPECT_EQ(plan_matting({0, 0, 1000, 1}, {2000, 2000}), std::nullopt);
  const auto wide = plan_matting({0, 0, 1024, 64}, {2000, 2000});
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->model, (Size{8192, 512}));
}

}  // namespace
}  // namespace virelda::media
