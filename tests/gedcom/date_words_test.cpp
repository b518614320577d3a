#include "gedcom/date_words.hpp"

#include <gtest/gtest.h>

#include "support/language.hpp"

namespace virelda::gedcom {
namespace {

struct Case {
  const char* stored;
  const char* dutch;
  const char* english;
};

// Each DATE value as stored, and as a Dutch and an English document print it.
constexpr Case kCases[] = {
    {"4 JUN 1738", "4 juni 1738", "4 June 1738"},
    {"04 jun 1738", "4 juni 1738", "4 June 1738"},
    {"JUN 1738", "juni 1738", "June 1738"},
    {"996", "996", "996"},
    {"ABT    1969", "omstreeks 1969", "about 1969"},
    {"CAL 1850", "berekend 1850", "calculated 1850"},
    {"EST MAY 1850", "geschat mei 1850", "estimated May 1850"},
    {"BEF 8 JUL 1337", "vóór 8 juli 1337", "before 8 July 1337"},
    {"AFT 1989", "na 1989", "after 1989"},
    {"BET 30 JAN 1727 AND 30 JAN 1728", "tussen 30 januari 1727 en 30 januari 1728",
     "between 30 January 1727 and 30 January 1728"},
    {"FROM 1900 TO 1910", "van 1900 tot 1910", "from 1900 to 1910"},
    {"FROM 20 JAN 1961", "vanaf 20 januari 1961", "from 20 January 1961"},
    {"TO 22 NOV 1963", "tot 22 november 1963", "until 22 November 1963"},
    // Dual years as written; calendars by escape or GEDCOM 7 word, named after
    // the date, once after a range within one calendar.
    {"12 MAR 1637/38", "12 maart 1637/38", "12 March 1637/38"},
    {"@#DJULIAN@ 12 MAR 1638", "12 maart 1638 (juliaans)", "12 March 1638 (Julian)"},
    {"JULIAN 12 MAR 1637/38", "12 maart 1637/38 (juliaans)", "12 March 1637/38 (Julian)"},
    {"ABT @#DJULIAN@ 1700", "omstreeks 1700 (juliaans)", "about 1700 (Julian)"},
    {"BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710", "tussen 1700 en 1710 (juliaans)", "between 1700 and 1710 (Julian)"},
    {"FROM @#DJULIAN@ 1700 TO 1710", "van 1700 (juliaans) tot 1710", "from 1700 (Julian) to 1710"},
    {"@#DGREGORIAN@ 1 JAN 1900", "1 januari 1900", "1 January 1900"},
    {"@#DHEBREW@ 1 TSH 5780", "1 Tisjri 5780 (joods)", "1 Tishrei 5780 (Hebrew)"},
    {"HEBREW ADS 5779", "Adar II 5779 (joods)", "Adar II 5779 (Hebrew)"},
    {"@#DFRENCH R@ 12 PLUV 2", "12 pluviôse 2 (Frans republikeins)", "12 Pluviôse 2 (French Republican)"},
    {"FRENCH_R 3 COMP 11", "3 sansculottides 11 (Frans republikeins)", "3 Sansculottides 11 (French Republican)"},
    // An interpreted date prints its date and its phrase.
    {"INT 4 JUN 1700 (volgens de grafsteen)", "4 juni 1700 (volgens de grafsteen)",
     "4 June 1700 (volgens de grafsteen)"},
    {"int ABT 1700 (census)", "omstreeks 1700 (census)", "about 1700 (census)"},
    // The parts of a date whose year is not known.
    {"20 JUL", "20 juli", "20 July"},
    {" 9   jan ", "9 januari", "9 January"},
    {"DEC", "december", "December"},
    {"32 JUL", "32 JUL", "32 JUL"},
    // What is no date stands as it is, trimmed.
    {"  in de zomer  van 1740 ", "in de zomer  van 1740", "in de zomer  van 1740"},
    {"(in the summer)", "(in the summer)", "(in the summer)"},
    {"INT next summer (as planned)", "INT next summer (as planned)", "INT next summer (as planned)"},
    {"4 JUNE 1738", "4 JUNE 1738", "4 JUNE 1738"},
    {"44 B.C.", "44 B.C.", "44 B.C."},
    {"", "", ""},
};

TEST(DateWords, EachFormInBothLanguages) {
  for (const Case& c : kCases) {
    {
      const testing::InDutch dutch;
      EXPECT_EQ(worded_date(c.stored), c.dutch) << c.stored;
    }
    const testing::Language english(false);
    EXPECT_EQ(worded_date(c.stored), c.english) << c.stored;
  }
}

}  // namespace
}  // namespace virelda::gedcom
