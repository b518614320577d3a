/*
 * Pins down how date values pass between the 5.5.1 and GEDCOM 7 forms. date_to_gedcom7 splits a
 * value into a date that GEDCOM 7 allows and a phrase for what doesn't fit, and date_to_551 turns
 * calendar words back into escapes. The later tests cover the grammar checks by themselves: whole
 * dates, ranges and single words. Nearly all tests are tables of input and expected result, so a
 * new rule mostly means a new row.
 */
#include "store/gedcom7_date.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gedcom/date.hpp"

namespace virelda::store {

// Stands outside the unnamed namespace, where GoogleTest can find it by argument-dependent lookup.
// Quotes mark a text that is present, so an empty one can be told from none.
void PrintTo(const Gedcom7Date& d, std::ostream* os) {
  *os << "{date " << (d.date ? '"' + *d.date + '"' : "none") << ", phrase "
      << (d.phrase ? '"' + *d.phrase + '"' : "none") << "}";
}

namespace {

constexpr std::nullopt_t none = std::nullopt;

// A value ends up as a date, a phrase, both or neither. When a date can be read but doesn't say
// everything, the whole value is kept as phrase: "12 MAR 1890/91" gives the date "12 MAR 1890" and
// the phrase "12 MAR 1890/91". With INT, the phrase is what stands between the outer parentheses.
TEST(DateToGedcom7, KeepsDatesAndMovesTheRestIntoAPhrase) {
  struct Case {
    const char* value;
    // An absent part differs from an empty one: a blank value must give neither a date nor an
    // empty phrase.
    std::optional<std::string> date, phrase;
  };
  const Case cases[] = {
      // Valid GEDCOM 7 dates come back as they are.
      {"12 MAR 1890", "12 MAR 1890", none},
      {"MAR 1890", "MAR 1890", none},
      {"1890", "1890", none},
      {"ABT 1890", "ABT 1890", none},
      {"BEF 1 JAN 1900", "BEF 1 JAN 1900", none},
      {"BET 1880 AND 1890", "BET 1880 AND 1890", none},
      {"FROM 1880 TO 1890", "FROM 1880 TO 1890", none},
      {"FROM 1880", "FROM 1880", none},
      {"TO 1890", "TO 1890", none},
      {"JULIAN 1 JAN 1700", "JULIAN 1 JAN 1700", none},
      {"44 BCE", "44 BCE", none},
      {"5 FOO 1890", "5 FOO 1890", none},
      {"  1890\t", "1890", none},
      // What parse_date reads is upper-cased into shape.
      {"12 mar 1890", "12 MAR 1890", none},
      {"abt 1890", "ABT 1890", none},
      // Calendar escapes become calendar words.
      {"@#DJULIAN@ 1 JAN 1700", "JULIAN 1 JAN 1700", none},
      {"@#DGREGORIAN@ 1 JAN 1700", "1 JAN 1700", none},
      {"@#DHEBREW@ 1 TSH 5500", "HEBREW 1 TSH 5500", none},
      {"@#DFRENCH R@ 1 VEND 10", "FRENCH_R 1 VEND 10", none},
      {"BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710", "BET JULIAN 1700 AND JULIAN 1710", none},
      {"@#DJULIAN@ 1 JAN 1700/01", "JULIAN 1 JAN 1700/01", none},  // taken as written, not checked
      {"@#DGREGORIAN@  12 mar 1890", "12 MAR 1890", none},         // the rest is converted on its own
      {"@#DGREGORIAN@ @#DGREGORIAN@ x", none, "x"},
      // Phrases.
      {"(na de oorlog)", none, "na de oorlog"},
      {"INT 1890 (volgens de doopakte)", "1890", "volgens de doopakte"},
      {"INT 1890", "1890", "INT 1890"},  // INT is no month name
      {"INT 12 mar 1890 (doop))", "12 MAR 1890", "doop"},
      {"INT 1890 ()", "1890", "INT 1890 ()"},
      {"INT (onbekend)", none, "onbekend"},
      {"INT INT 1890 (binnen) (buiten)", "1890", "binnen) (buiten"},
      {"12 MAR 1890/91", "12 MAR 1890", "12 MAR 1890/91"},  // no dual years in GEDCOM 7
      {"omstreeks 1890", none, "omstreeks 1890"},
      {"omstreeks  1890", none, "omstreeks  1890"},  // a phrase keeps its blanks
      // A date padded with blanks is that date with single blanks.
      {"1  JAN 1890", "1 JAN 1890", none},
      {"ABT     975", "ABT 975", none},
      {"BEF  8 JUL 1337", "BEF 8 JUL 1337", none},
      {"2 APR  742", "2 APR 742", none},
      {"BET 1900  AND  1910", "BET 1900 AND 1910", none},
      {"3\xC2\xA0MAR 1850", "3 MAR 1850", none},
      {"@#DJULIAN@  12 MAR 1638", "JULIAN 12 MAR 1638", none},
      {"abt  @#DJULIAN@ 1600", "ABT JULIAN 1600", none},
      {"ABT  1637/38", "ABT 1637", "ABT 1637/38"},
      {"12 MAR 1637/38", "12 MAR 1637", "12 MAR 1637/38"},
      {"FROM TO 1890", none, "FROM TO 1890"},
      // Nothing at all.
      {"", none, none},
      {"   ", none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Both parts are compared at once, so a stray phrase beside a correct date fails as well.
    EXPECT_EQ(date_to_gedcom7(c.value), (Gedcom7Date{c.date, c.phrase}));
  }
}

// A calendar word becomes an escape where the grammar reads it as a calendar, also after ABT, BET,
// AND or FROM. GREGORIAN gets its escape too, though date_to_gedcom7 drops that one, so "GREGORIAN
// 1 JAN 1700" would return as "1 JAN 1700".
TEST(DateTo551, WritesCalendarWordsAsEscapes) {
  struct Case {
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"JULIAN 12 MAR 1638", "@#DJULIAN@ 12 MAR 1638"},
      {"HEBREW 1 TSH 5780", "@#DHEBREW@ 1 TSH 5780"},
      {"FRENCH_R 2 PLUV 1", "@#DFRENCH R@ 2 PLUV 1"},
      {"GREGORIAN 1 JAN 1700", "@#DGREGORIAN@ 1 JAN 1700"},
      {"ABT JULIAN 1600", "ABT @#DJULIAN@ 1600"},
      {"BET JULIAN 1600 AND JULIAN 1610", "BET @#DJULIAN@ 1600 AND @#DJULIAN@ 1610"},
      {"FROM JULIAN 1600 TO 1610", "FROM @#DJULIAN@ 1600 TO 1610"},
      {"5 JULIAN 1890", "5 JULIAN 1890"},  // a month of that name
      {"12 MAR 1890", "12 MAR 1890"},
      {"JULIAN", "JULIAN"},
      {"JULIAN  1600", "JULIAN  1600"},  // no GEDCOM 7 date, so left as written
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(date_to_551(c.value), c.expected);
    // The rewriting may change the spelling but not the meaning: parse_date has to read the same
    // date from both forms.
    EXPECT_EQ(gedcom::parse_date(date_to_551(c.value)), gedcom::parse_date(c.value)) << "the same date";
  }
}

// The check takes a value as it stands and repairs nothing. Words are in capitals with one blank
// between them, BET needs AND with a date on both sides, while FROM and TO may each stand alone.
// Unknown names pass if they start with an underscore, as month, calendar or epoch.
TEST(IsValidGedcomDate, FollowsTheGrammarWordByWord) {
  const char* valid[] = {
      "1890",
      "12 MAR 1890",
      "5 _MYMONTH 1890",
      "JULIAN 1 JAN 1700",
      "_CAL 1700",
      "44 BCE",
      "1700 _EPOCH",
      "ABT 1890",
      "TO 1890",
      "BET 1880 AND 1890",
      "FROM 1880",
      "FROM 1880 TO 1890",
      "GREGORIAN 1 JAN 1890 BCE",
  };
  // Some of these are values date_to_gedcom7 can mend, such as "12 mar 1890" or "1  JAN 1890"; the
  // check itself must still refuse them.
  const char* invalid[] = {
      "",    " 1890",        "1890 ",    "1  JAN 1890",      "12 mar 1890",  "1890/91",      "JULIAN",
      "BCE", "ABT",          "BET 1880", "BET AND 1890",     "BET 1880 AND", "FROM TO 1890", "FROM 1880 TO",
      "TO",  "1 2 JAN 1890", "x 1890",   "1 JAN 1890 AD BC", "12\tMAR 1890",
  };
  for (const char* text : valid) EXPECT_TRUE(is_valid_gedcom_date(text)) << text;
  for (const char* text : invalid) EXPECT_FALSE(is_valid_gedcom_date(text)) << text;
}

// The number is the index of the AND within the words, here 2. Any other index gives false, and
// one past the end, such as 7 in a list of four, must not be read.
TEST(IsDateRange, NeedsDatesOnBothSidesOfAnd) {
  const std::vector<std::string_view> words = {"BET", "1880", "AND", "1890"};
  EXPECT_TRUE(is_date_range(words, 2));
  EXPECT_FALSE(is_date_range(words, 0));
  EXPECT_FALSE(is_date_range(words, 1));
  EXPECT_FALSE(is_date_range(words, 3));  // nothing after the AND
  EXPECT_FALSE(is_date_range(words, 7));  // no such word
}

// An extension word is an underscore followed by at least one capital, digit or underscore. A
// month code starts with a capital and needn't be a known month, so FOO passes. "_X" is no month
// code, yet a date may have an extension word in the month's place, as "5 _MYMONTH 1890" shows
// above.
TEST(DateWords, ExtensionWordsAndMonthCodes) {
  for (const char* word : {"_X", "_MYMONTH", "__", "_A1_"}) EXPECT_TRUE(is_extension_word(word)) << word;
  for (const char* word : {"_", "", "X", "_x", "_A-B"}) EXPECT_FALSE(is_extension_word(word)) << word;
  for (const char* word : {"JAN", "FOO", "X", "VEND", "A_1"}) EXPECT_TRUE(is_month_code(word)) << word;
  for (const char* word : {"", "jan", "_X", "1JAN", "JAN-"}) EXPECT_FALSE(is_month_code(word)) << word;
}

}  // namespace
}  // namespace virelda::store
