/*
 * Checks how numbers are written into SVG markup: the shortest decimal form that still identifies
 * the float, or a fixed count of decimals. The appending functions add to the end of a string the
 * caller already holds, and strings among the pieces pass through unchanged.
 */
#include "base/svg_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virelda::base {
namespace {

TEST(SvgText, ShortestNumbersNeverTakeAnExponent) {
  // Small values are spelt out with leading zeros, so 1.0e-7 becomes 0.0000001, and negative zero
  // loses its sign.
  const std::vector<std::pair<float, std::string>> cases = {{2.0F, "2"},
                                                            {84.5F, "84.5"},
                                                            {11.2F, "11.2"},
                                                            {-0.0F, "0"},
                                                            {1.0e-7F, "0.0000001"},
                                                            {-4.371139e-8F, "-0.00000004371139"},
                                                            {16777216.0F, "16777216"}};
  for (const auto& [value, text] : cases) {
    std::string out;
    append_shortest(out, value);
    EXPECT_EQ(out, text) << value;
  }
}

TEST(SvgText, MarkupAsItIsAndFloatsInTheirShortestForm) {
  std::string out = "<g>";
  const std::string fill = "#5a4a2f";
  append_svg(out, "<rect x=\"", 12.5F, "\" y=\"", -0.0F, "\" fill=\"", fill, "\" width=\"", std::string_view("3"),
             "\"/>");
  EXPECT_EQ(out, "<g><rect x=\"12.5\" y=\"0\" fill=\"#5a4a2f\" width=\"3\"/>");
}

TEST(SvgText, FixedDecimalsRoundTheExactValue) {
  // Fixed decimals keep trailing zeros, unlike the shortest form.
  EXPECT_EQ(fixed_text(2.5F, 2), "2.50");
  EXPECT_EQ(fixed_text(0.125F, 2), "0.12");  // exactly halfway: to even
  std::string out;
  append_fixed(out, 51.9876, 3);
  EXPECT_EQ(out, "51.988");
}

}  // namespace
}  // namespace virelda::base
