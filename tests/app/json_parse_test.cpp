#include "app/json_parse.hpp"

#include <gtest/gtest.h>

#include <string>

namespace virelda::app {
namespace {

// What the commands read must not change with the parser: every value reads
// as the JSON library's own parser reads it, keys in the order sent.
TEST(JsonParse, ReadsWhatTheLibraryReadsKeysInTheirOrder) {
  for (const std::string text : {
           R"({})",
           R"([])",
           R"(  {"b":1,"a":[1,2,{"z":null,"y":true}],"c":"x"} )",
           R"([-1,1.5,18446744073709551615,-9223372036854775808,1e300,0.1])",
           R"("tab\t quote\" \u00e9 \ud834\udd1e")",
           R"({"a":1,"a":2})",                      // the last value, at the first key's place
           R"({"a":1,"b":{"c":1,"c":[2]},"a":3})",  // so at every level
           R"([[[[{"deep":[[]]}]]]])",
       }) {
    SCOPED_TRACE(text);
    const auto parsed = parse_json(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->dump(), json::parse(text).dump());
  }
  EXPECT_EQ(parse_json(R"({"a":1,"b":2,"a":3})")->dump(), R"({"a":3,"b":2})");
}

TEST(JsonParse, RefusesWhatIsNoJsonOrHasMoreAfterIt) {
  for (const std::string text : {"", " ", "{", R"({"a":})", "[1,]", "{} x", "{}{}", R"({"a":1}])", "\"\xff\"", "nul",
                                 "{'a':1}", "// note\n{}", "1e400"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_json(text), std::nullopt);
  }
}

TEST(JsonParse, ARepeatedKeyRefusesTheTextOnlyInTheStrictLevels) {
  struct Case {
    const char* text;
    std::size_t strict_levels;
    bool read;
  };
  const Case cases[] = {
      {R"({"a":1,"a":2})", 0, true},
      {R"({"a":1,"a":2})", 1, false},
      {R"({"a":{"b":1,"b":2}})", 1, true},
      {R"({"a":{"b":1,"b":2}})", 2, false},
      {R"([{"b":1,"b":2}])", 1, true},  // the array is level 1, its object level 2
      {R"([{"b":1,"b":2}])", kAllLevels, false},
      {R"({"a":{"b":1},"c":{"b":2}})", kAllLevels, true},  // the same key in two objects
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " strict " << c.strict_levels);
    EXPECT_EQ(parse_json(c.text, c.strict_levels).has_value(), c.read);
  }
}

TEST(JsonParse, AnObjectOfManyKeysKeepsThemAllInOrder) {
  std::string text = "{";
  for (int i = 0; i < 100'000; ++i)
    text += (i > 0 ? ",\"k" : "\"k") + std::to_string(99'999 - i) + "\":" + std::to_string(i);
  text += "}";
  const auto parsed = parse_json(text, kAllLevels);
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->size(), 100'000U);
  EXPECT_EQ(parsed->begin().key(), "k99999");
  EXPECT_EQ(parsed->at("k0"), 99'999);
  EXPECT_EQ(std::prev(parsed->end()).key(), "k0");
}

}  // namespace
}  // namespace virelda::app
