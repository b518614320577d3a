/*
 * Checks how UTF-8 text is split into words, decoded into code points and cut to a number of code
 * points, with empty and malformed text among the cases.
 */
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace virelda::base {
namespace {

TEST(SplitUnicodeWords, SplitsAtRunsOfUnicodeWhiteSpace) {
  using Words = std::vector<std::string_view>;
  EXPECT_EQ(split_unicode_words("3 mei  1850"), (Words{"3", "mei", "1850"}));
  // White space at either end yields no empty word, whether it is one byte or several.
  EXPECT_EQ(split_unicode_words("\u00a0ABT\u2003\t1850\n"), (Words{"ABT", "1850"}));
  EXPECT_EQ(split_unicode_words("Hélène"), (Words{"Hélène"}));
  EXPECT_EQ(split_unicode_words(""), Words{});
  EXPECT_EQ(split_unicode_words(" \u3000 "), Words{});
}

TEST(CodePoints, DecodesEachScalarValueAndEachMalformedByte) {
  using Points = std::vector<char32_t>;
  EXPECT_EQ(code_points("a\u00e9\u20ac"), (Points{U'a', U'\u00e9', U'\u20ac'}));
  // The lead byte C3 lacks its continuation byte, so it becomes one replacement character instead
  // of vanishing.
  EXPECT_EQ(code_points("a\xc3"), (Points{U'a', kReplacementCharacter}));
  EXPECT_EQ(code_points(""), Points{});
}

// A cut never splits a character: "é" and "€" are two and three bytes.
TEST(FirstCodePoints, CutsAfterWholeCharacters) {
  EXPECT_EQ(first_code_points("h\u00e9\u20acl", 3), "h\u00e9\u20ac");
  EXPECT_EQ(first_code_points("h\u00e9", 5), "h\u00e9");
  EXPECT_EQ(first_code_points("abc", 0), "");
  EXPECT_EQ(first_code_points("", 4), "");
}

}  // namespace
}  // namespace virelda::base
