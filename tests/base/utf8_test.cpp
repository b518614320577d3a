#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace virelda::base {
namespace {

TEST(SplitUnicodeWords, SplitsAtRunsOfUnicodeWhiteSpace) {
  using Words = std::vector<std::string_view>;
  EXPECT_EQ(split_unicode_words("3 mei  1850"), (Words{"3", "mei", "1850"}));
  EXPECT_EQ(split_unicode_words("\u00a0ABT\u2003\t1850\n"), (Words{"ABT", "1850"}));
  EXPECT_EQ(split_unicode_words("Hélène"), (Words{"Hélène"}));
  EXPECT_EQ(split_unicode_words(""), Words{});
  EXPECT_EQ(split_unicode_words(" \u3000 "), Words{});
}

TEST(CodePoints, DecodesEachScalarValueAndEachMalformedByte) {
  using Points = std::vector<char32_t>;
  EXPECT_EQ(code_points("a\u00e9\u20ac"), (Points{U'a', U'\u00e9', U'\u20ac'}));
  EXPECT_EQ(code_points("a\xc3"), (Points{U'a', kReplacementCharacter}));
  EXPECT_EQ(code_points(""), Points{});
}

}  // namespace
}  // namespace virelda::base
