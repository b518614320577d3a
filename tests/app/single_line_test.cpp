/*
 * Runs a table of strings through require_single_line and compares each result with acceptance or
 * an exact message. Line feed and carriage return get the line-break message, the other control
 * characters a message of their own.
 */
#include "app/single_line.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/language.hpp"

namespace virelda::app {
namespace {

using namespace std::string_literals;

TEST(RequireSingleLine, RefusesLineBreaksAndEveryOtherControlCharacter) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    // A std::string, because a const char* would end at the zero byte in "Jan\0" and the case
    // would test plain "Jan".
    std::string value;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {"Zoë Łukasiewicz", nullptr},
      {"a\nb", "regeleinde niet toegestaan in given"},
      {"a\r", "regeleinde niet toegestaan in given"},
      {"Jan\0"s, "stuurteken niet toegestaan in given"},
      {"\x01", "stuurteken niet toegestaan in given"},
      {"a\tb", "stuurteken niet toegestaan in given"},
      {"\x1F", "stuurteken niet toegestaan in given"},
      {"\x7F", "stuurteken niet toegestaan in given"},
      {"\u0080", "stuurteken niet toegestaan in given"},
      {"\u009F", "stuurteken niet toegestaan in given"},
      // The first letters after the C1 controls are text.
      {"\u00A0\u00A1", nullptr},
      {" ~", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto checked = require_single_line("given", c.value);
    // The text streamed after EXPECT_TRUE is evaluated only on failure, so error() is not called
    // on an accepted value.
    if (c.error == nullptr)
      EXPECT_TRUE(checked.has_value()) << checked.error();
    else
      EXPECT_EQ(checked.error(), c.error);
  }
}

}  // namespace
}  // namespace virelda::app
