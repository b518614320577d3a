#include "base/file_name_limit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace virelda::base {
namespace {

// `a` with `b` after it. gcc 12 at -O2 warns of a bound it cannot see when a
// literal is added to a temporary string with `+`.
std::string joined(std::string a, std::string_view b) {
  a.append(b);
  return a;
}

TEST(FitFileName, CutsOnlyWhatDoesNotFitAndNeverInsideACharacter) {
  // What a stem may take beside a tail of 16 bytes and the temporary name's.
  constexpr std::size_t kRoom = kMaxFileNameBytes - kTempNameTailBytes - 16;
  const std::string fits(kRoom, 'a');
  struct Case {
    std::string stem;
    std::size_t reserved;
    std::string fitted;
  };
  const Case cases[] = {
      {"JANSEN Jan 1890", 16, "JANSEN Jan 1890"},
      {fits, 16, fits},                                                                    // exactly room for the tail
      {joined(fits, "b"), 16, fits},                                                       // one byte over
      {joined(fits, "b"), 0, joined(fits, "b")},                                           // no tail: it fits
      {joined(std::string(kRoom - 1, 'a'), "\xC3\xAB"), 16, std::string(kRoom - 1, 'a')},  // ë would pass by one byte
      {joined(std::string(kRoom - 3, 'a'),
              "\xF0\x9D\x84\x9E"
              "b"),
       16, std::string(kRoom - 3, 'a')},  // so would 𝄞
      {joined(joined(std::string(kRoom - 3, 'a'), "  . ."), std::string(30, 'b')), 16,
       std::string(kRoom - 3, 'a')},  // no blank or stop at the cut
      {"", 16, ""},
      {"abc", 300, ""},  // a tail longer than any name leaves nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem.size());
    EXPECT_EQ(fit_file_name(c.stem, c.reserved), c.fitted);
  }
}

TEST(FitFileName, ANameOfTenThousandCharactersFitsWithItsTail) {
  std::string long_name;
  for (int i = 0; i < 10'000; ++i) long_name += "\xC3\xAB";  // ë
  const std::string_view fitted = fit_file_name(long_name);
  EXPECT_TRUE(long_name.starts_with(fitted));
  EXPECT_EQ(fitted.size() % 2, 0U);  // whole characters
  EXPECT_LE(fitted.size() + kNameTailBytes + kTempNameTailBytes, kMaxFileNameBytes);
  EXPECT_GT(fitted.size() + kNameTailBytes + kTempNameTailBytes, kMaxFileNameBytes - 2);
}

}  // namespace
}  // namespace virelda::base
