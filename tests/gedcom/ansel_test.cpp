#include "gedcom/ansel.hpp"

#include <gtest/gtest.h>

#include <string>

namespace virelda::gedcom {
namespace {

using namespace std::string_literals;

TEST(DecodeAnsel, MovesMarksAfterTheirLetterAndComposes) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"\xE2"
       "e",
       "é"},
      {"\xE8"
       "A",
       "Ä"},
      {"\xF0"
       "c",
       "ç"},
      {"\xE8\xE5"
       "a",
       "ǟ"},  // two marks, composed in canonical order
      {"\xF2\xE3"
       "a",
       "ậ"},  // dot below and circumflex
      {"\xE3\xF2"
       "a",
       "ậ"},  // the same, read in the other order
      {"\xE1"
       "B",
       "B\u0300"},                   // no precomposed B with grave
      {"\xE2\r\nx", "\u0301\r\nx"},  // a mark never crosses a line end
      {"\xE2\nx", "\u0301\nx"},
      {"\xE2", "\u0301"},    // at the end of the input
      {"\xE2 ", " \u0301"},  // a blank takes the mark
      {"\xE2"
       "1",
       "1\u0301"},
      {"\xE2\xFC", "\uFFFD\u0301"},
      {"\xFD"
       "e",
       "é"},  // the second acute
      {"\xEB"
       "t"
       "\xEC"
       "s",
       "t\uFE20s\uFE21"},
      {"\xCD\xCE\xCF\xC7", "eoßß"},
      {"\xFC\xAF\x80\xFF\xD0\xBB\xC9", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xA1\xB1\xA2\xB2\xC3\xC8\x8D\x8E", "ŁłØø©€\u200D\u200C"},
      {"\xC0\xC5\xC6\xBE\xBF\xA9\xC4", "°¿¡□■♭♯"},
      {"Jan de Vries, 1900\r\n"s + '\0', "Jan de Vries, 1900\r\n"s + '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(decode_ansel(c.bytes), c.text);
  }
}

// A CONC line goes on with the word of the line before it: a mark that ends
// that line belongs on the first letter of the CONC value. Any other line
// end keeps the mark before it.
TEST(DecodeAnsel, AMarkBeforeAConcLineGoesOnItsFirstLetter) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"1 NOTE Het arr\xE3\r\n2 CONC et\xE2"
       "e",
       "1 NOTE Het arr\r\n2 CONC êté"},
      {"1 NOTE arr\xE3\n2 CONC ete", "1 NOTE arr\n2 CONC ête"},
      {"1 NOTE arr\xE3\r2 CONC ete", "1 NOTE arr\r2 CONC ête"},
      {"1 NOTE arr\xE3\n  2 CONC ete", "1 NOTE arr\n  2 CONC ête"},  // an indented export
      {"1 NOTE arr\xE3\xE2\n2 CONC ete", "1 NOTE arr\n2 CONC ếte"},  // both marks
      {"1 NOTE arr\xE3\n2 CONT ete", "1 NOTE arr\u0302\n2 CONT ete"},
      {"1 NOTE arr\xE3\n2 CONC\n2 CONC ete", "1 NOTE arr\u0302\n2 CONC\n2 CONC ete"},
      {"1 NOTE arr\xE3\n2 CONC \n", "1 NOTE arr\u0302\n2 CONC \n"},
      {"1 NOTE arr\xE3\n2 CONCX ete", "1 NOTE arr\u0302\n2 CONCX ete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(decode_ansel(c.bytes), c.text);
  }
}

TEST(DecodeAnsel, LeavesAsciiAsItIs) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(decode_ansel(ascii), ascii);
  EXPECT_EQ(decode_ansel(""), "");
}

}  // namespace
}  // namespace virelda::gedcom
