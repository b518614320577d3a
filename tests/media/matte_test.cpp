/*
 * Checks the two steps that turn a model's output into a usable matte: converting floats to 8-bit
 * alpha, and filling background that the person encloses. The hole tests draw small mattes as
 * text, fill them in place and compare the alpha with a second drawing.
 */
#include "media/matte.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace virelda::media {
namespace {

// A matte drawn as rows of characters: '.' background (0), 'o' soft
// background (40), '#' person (255), '-' the threshold (95), '+' just above it (96).
Matte drawn(const std::vector<std::string>& rows) {
  // The first row sets the width, so all rows must be equally long or alpha would not match the
  // size.
  Matte matte{{static_cast<std::uint32_t>(rows.front().size()), static_cast<std::uint32_t>(rows.size())}, {}};
  for (const std::string& row : rows) {
    for (char c : row) {
      matte.alpha.push_back(c == '#' ? 255 : c == 'o' ? 40 : c == '-' ? 95 : c == '+' ? 96 : 0);
    }
  }
  return matte;
}

TEST(Matte, OutputValuesAreClampedScaledAndCutTowardsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> output{-0.5F, 0.0F, 0.5F, 40.9F / 255, 1.0F, 7.0F, nan, -inf, inf, 0.99F, 123.0F};
  // Only the first w * h values are read.
  const Matte matte = matte_from_output(output, {5, 2});
  // Fractions are dropped, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.99 * 255 = 252.45 gives
  // 252. NaN becomes 0, and the eleventh value, 123, leaves no trace.
  EXPECT_EQ(matte.alpha, (std::vector<std::uint8_t>{0, 0, 127, 40, 255, 255, 0, 0, 255, 252}));
}

TEST(Matte, EnclosedBackgroundBecomesPersonAndTheRestKeepsItsValues) {
  struct Case {
    const char* label;
    std::vector<std::string> before, after;
  };
  // Background survives if steps up, down, left or right through other background lead to the
  // border. In the one-row case every pixel is on the border, so the gap between the two person
  // pixels stays. The 96 pixels count as person yet keep 96; only the enclosed 95s become 255.
  const Case cases[] = {
      {"a ring encloses a hole",
       {"oooooo", "o####o", "o#..#o", "o#.o#o", "o####o", "oooooo"},
       {"oooooo", "o####o", "o####o", "o####o", "o####o", "oooooo"}},
      {"a chain of neighbours joins the hole to the border",
       {"oooooo", "o####o", "o#..#o", "o#.##o", "o#.###", "oo.###"},
       {"oooooo", "o####o", "o#..#o", "o#.##o", "o#.###", "oo.###"}},
      {"a diagonal step is no join",
       {"oooooo", "o####o", "o#..#o", "o###.#", "o####.", "oooo#o"},
       {"oooooo", "o####o", "o####o", "o#####", "o####.", "oooo#o"}},
      {"95 is background, 96 is not",
       {"......", ".++++.", ".+--+.", ".++++.", "......"},
       {"......", ".++++.", ".+##+.", ".++++.", "......"}},
      {"a border pixel of the person blocks nothing", {"###", "#.#", "###"}, {"###", "###", "###"}},
      {"one row", {"..#.#.."}, {"..#.#.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Matte matte = drawn(c.before);
    fill_enclosed_holes(matte);
    EXPECT_EQ(matte.alpha, drawn(c.after).alpha);
  }
}

}  // namespace
}  // namespace virelda::media
