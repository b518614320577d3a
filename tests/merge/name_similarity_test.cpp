#include "merge/name_similarity.hpp"

#include <gtest/gtest.h>

namespace virelda::merge {
namespace {

TEST(JaroWinkler, KnownPairs) {
  struct Case {
    const char* a;
    const char* b;
    float similarity;
  };
  const Case cases[] = {
      {"", "", 1.0f},
      {"Jansen", "Jansen", 1.0f},
      {"", "Jansen", 0.0f},
      {"Jansen", "", 0.0f},
      {"ab", "cd", 0.0f},
      {"MARTHA", "MARHTA", 0.9611f},   // Jaro 0.9444, prefix 3
      {"Jansen", "Janssen", 0.9714f},  // Jaro 0.9524, prefix 4
      {"DWAYNE", "DUANE", 0.8400f},    // Jaro 0.8222, prefix 1
      {"abc", "axy", 0.6f},            // Jaro 0.5556: the bonus is added below 0.7 too
      {"abc", "bca", 0.0f},            // b and c lie outside the window of 0
      {"abcd", "bcda", 0.8333f},       // window 1: three of four taken, in order
      {"abcdef", "abcefd", 0.9417f},   // three places differ: t is 1.5, not 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_NEAR(jaro_winkler(c.a, c.b), c.similarity, 0.0001f);
  }
}

TEST(JaroWinkler, IsSymmetricOnThesePairs) {
  EXPECT_FLOAT_EQ(jaro_winkler("DWAYNE", "DUANE"), jaro_winkler("DUANE", "DWAYNE"));
  EXPECT_FLOAT_EQ(jaro_winkler("Jansen", "Janssen"), jaro_winkler("Janssen", "Jansen"));
}

// Counted in characters: "é" is one character of two bytes. "Hélène" and
// "Helene" are six characters each, of which H, l, n and e match (window 2),
// with e and n in swapped order: Jaro 0.6944, prefix 1.
TEST(JaroWinkler, CountsCharactersNotBytes) {
  EXPECT_NEAR(jaro_winkler("Hélène", "Helene"), 0.725f, 0.0001f);
  EXPECT_NEAR(jaro_winkler("é", "è"), 0.0f, 0.0001f);  // the same first byte is no shared character
}

}  // namespace
}  // namespace virelda::merge
