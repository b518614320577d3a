#include "merge/canonical_dates.hpp"

#include <gtest/gtest.h>

#include "support/language.hpp"

namespace virelda::merge {
namespace {

struct Case {
  const char* text;
  const char* canonical;
};

void expect_canonical(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(canonical_date(c.text), c.canonical);
  }
}

TEST(CanonicalDate, BlankTextGivesEmptyText) { expect_canonical({{"", ""}, {"   ", ""}, {"\t\u00a0 \n", ""}}); }

TEST(CanonicalDate, OneDateWrittenManyWaysGivesOneForm) {
  expect_canonical({
      {"3 mei 1850", "3 MAY 1850"},
      {"3. Mai 1850", "3 MAY 1850"},
      {"3 May, 1850", "3 MAY 1850"},
      {"May 3rd, 1850", "3 MAY 1850"},
      {"03-05-1850", "3 MAY 1850"},
      {"03.05.1850", "3 MAY 1850"},
      {"1850/05/03", "3 MAY 1850"},
      {" 03 - 05 - 1850 ", "3 MAY 1850"},  // the pieces are trimmed
      {"3 MAY 1850", "3 MAY 1850"},
      {"3e juillet 1850", "3 JUL 1850"},
      {"12th März 1850", "12 MAR 1850"},
      {"1 Août 1850", "1 AUG 1850"},
      {"mei 1850", "MAY 1850"},
      {"1850 mei", "MAY 1850"},
      {"Sept. 1850", "SEP 1850"},
      {"1850", "1850"},
      {"01850", "1850"},  // no leading zeros in the canonical form
      {"31/12/99", "31 DEC 99"},
      {"3 mei 99", "3 MAY 99"},  // two digits above 31 are a year
  });
}

TEST(CanonicalDate, TextThatIsNoDateStaysAsWrittenButTrimmed) {
  expect_canonical({
      {"12/31/1850", "12/31/1850"},  // month 31: the numeric form ends there
      {"0/5/1850", "0/5/1850"},
      {"3-5-3001", "3-5-3001"},
      {"3-5-99999999999", "3-5-99999999999"},  // a number too large for 32 bits
      {"3 4 1850", "3 4 1850"},                // two days
      {"3 mei juni 1850", "3 mei juni 1850"},  // a second month name
      {"the 3rd of May 1850", "the 3rd of May 1850"},
      {"from 1850", "from 1850"},  // too few words for a range; "from" is no qualifier
      {"FROM 1850 TO", "FROM 1850 TO"},
      {"INT 1850 (guess)", "INT 1850 (guess)"},
      {"  onbekend  ", "onbekend"},
      {"mei", "mei"},  // no year
      {"3 mei", "3 mei"},
      {"3 mei 99999999999", "3 mei 99999999999"},
      {"mei 3000000000", "mei 3000000000"},  // more than a date's year can hold
  });
}

// These readings would drop a number that was written: a month after a year
// in one word, the end of a span, a second year, a day that has no month
// (which may be a month number). The text stays, so two such texts differ
// where they differ.
TEST(CanonicalDate, NoNumberOfTheTextIsDropped) {
  expect_canonical({
      {"1850-05", "1850-05"},
      {"1850-1860", "1850-1860"},
      {"3 mei 1850-1860", "3 mei 1850-1860"},
      {"1850/51", "1850/51"},
      {"1850 1851", "1850 1851"},
      {"5 1850", "5 1850"},
      {"05 1850", "05 1850"},
  });
  EXPECT_FALSE(dates_equal("1850-05", "1850-11"));
  EXPECT_FALSE(dates_equal("1850-1860", "1850"));
  EXPECT_FALSE(dates_equal("05 1850", "11 1850"));
}

TEST(CanonicalDate, QualifierWordsBecomeGedcomQualifiers) {
  expect_canonical({
      {"abt 1850", "ABT 1850"},
      {"ca. 1850", "ABT 1850"},
      {"Abt. 1850", "ABT 1850"},
      {"omstreeks 1850", "ABT 1850"},
      {"circa mei 1850", "ABT MAY 1850"},
      {"um 1850", "ABT 1850"},
      {"voor 1850", "BEF 1850"},
      {"avant 3 mei 1850", "BEF 3 MAY 1850"},
      {"na 3 mei 1850", "AFT 3 MAY 1850"},
      {"après 1850", "AFT 1850"},
      {"geschat 1850", "EST 1850"},
      {"berekend 1850", "CAL 1850"},
      {"abt", "abt"},                    // a qualifier alone
      {"abt onbekend", "abt onbekend"},  // no date after it
  });
}

TEST(CanonicalDate, RangeWordsBecomeGedcomRanges) {
  expect_canonical({
      {"tussen 1850 en 1860", "BET 1850 AND 1860"},
      {"between 1850 and 1860", "BET 1850 AND 1860"},
      {"BET 1850 AND 1860", "BET 1850 AND 1860"},
      {"entre 1850 et 1860", "BET 1850 AND 1860"},
      {"zwischen 1850 und 3. Mai 1860", "BET 1850 AND 3 MAY 1860"},
      {"van 3 mei 1850 tot 1851", "FROM 3 MAY 1850 TO 1851"},
      {"von 1850 bis 1851", "FROM 1850 TO 1851"},
      {"FROM 1850 TO 1860", "FROM 1850 TO 1860"},
      // The first "and" splits; what follows it is no single date.
      {"between 1850 and 1860 and 1870", "between 1850 and 1860 and 1870"},
      {"between 1850 or 1860", "between 1850 or 1860"},  // no joining word
  });
}

// The date after a calendar's name is brought to the canonical form where
// its months are the ones read here; the name stays as written.
TEST(CanonicalDate, ACalendarNamedInFrontStaysInFront) {
  expect_canonical({
      {"@#DJULIAN@ 3 mei 1638", "@#DJULIAN@ 3 MAY 1638"},
      {"@#DGREGORIAN@  03-05-1850", "@#DGREGORIAN@ 3 MAY 1850"},
      {"omstreeks JULIAN 1638", "ABT JULIAN 1638"},
      {"tussen @#DJULIAN@ 1637 en @#DJULIAN@ 1640", "BET @#DJULIAN@ 1637 AND @#DJULIAN@ 1640"},
      {"@#DHEBREW@  1 TSH 5780", "@#DHEBREW@ 1 TSH 5780"},
      {"voor @#DFRENCH R@ 2 PLUV 1", "BEF @#DFRENCH R@ 2 PLUV 1"},
      {"@#DFRENCH R@ 1.2.12", "@#DFRENCH R@ 1.2.12"},  // not the months of that calendar
      {"@#DJULIAN@ 12 MAR 1637/38", "@#DJULIAN@ 12 MAR 1637/38"},
      {"@#DJULIAN@ onbekend", "@#DJULIAN@ onbekend"},
  });
}

TEST(CanonicalDatePart, ReadsOneDateOnly) {
  EXPECT_EQ(canonical_date_part("3 mei 1850"), "3 MAY 1850");
  EXPECT_EQ(canonical_date_part(" 1850 "), "1850");
  EXPECT_EQ(canonical_date_part(""), std::nullopt);
  EXPECT_EQ(canonical_date_part("ABT 1850"), std::nullopt);
  EXPECT_EQ(canonical_date_part("1850 tot 1860"), std::nullopt);
}

TEST(DatesEqual, SameDateWrittenTwoWays) {
  struct Pair {
    const char* a;
    const char* b;
    bool equal;
  };
  const Pair pairs[] = {
      {"ABT 1850", "abt 1850", true},
      {"omstreeks 1850", "ABT 1850", true},
      {"1850-05-03", "3 MAY 1850", true},
      {"tussen 1850 en 1860", "BET 1850 AND 1860", true},
      {"1850/51", "1850", true},  // a dual year reads as its first year
      {"", "", true},
      {"  ", "", true},
      {"1850", "1851", false},
      {"ABT 1850", "1850", false},
      {"", "1850", false},
      {"INT 1850 (geschat)", "INT 1850 (anders)", false},
      {"INT 1850 (geschat)", "1850", false},
      {"@#DJULIAN@ 1850", "1850", false},
      {"@#DJULIAN@ 1850", "JULIAN 1850", true},  // equal in GEDCOM 7
      // A dual year and the Julian date another program writes for it.
      {"12 MAR 1637/38", "@#DJULIAN@ 12 MAR 1638", true},
      {"12 MAR 1637/1638", "JULIAN 12 MAR 1638", true},
      {"1719/20", "@#DJULIAN@ 1720", true},
      {"1699/00", "@#DJULIAN@ 1700", true},
      {"BET 1 MAR 1637/38 AND 1640", "BET @#DJULIAN@ 1 MAR 1638 AND @#DJULIAN@ 1640", true},
      {"12 MAR 1637/38", "@#DJULIAN@ 12 MAR 1637", false},
      {"12 MAR 1637/38", "@#DJULIAN@ 13 MAR 1638", false},
      {"@#DJULIAN@ 12 MAR 1638", "12 MAR 1638", false},  // a plain date is Gregorian
      {"@#DHEBREW@ 1 TSH 5780", "@#DJULIAN@ 1 TSH 5780", false},
      {"@#DJULIAN@ 3 mei 1638", "JULIAN 3 MAY 1638", true},
      // A Hebrew or French Republican date is the day it means.
      {"@#DHEBREW@ 1 TSH 5780", "HEBREW 1 TSH 5780", true},
      {"@#DHEBREW@ 1 TSH 5780", "30 SEP 2019", true},
      {"ABT @#DHEBREW@ 10 TVT 5780", "abt 7 januari 2020", true},
      {"@#DFRENCH R@ 2 PLUV 1", "FRENCH_R 2 PLUV 1", true},
      {"@#DFRENCH R@ 2 PLUV 1", "21 JAN 1793", true},
      {"@#DHEBREW@ 1 TSH 5780", "1 JAN 2019", false},
      {"@#DHEBREW@ TSH 5780", "SEP 2019", false},  // a month of another calendar
      {"@#DFRENCH R@ 2 PLUV 1", "@#DFRENCH R@ 3 PLUV 1", false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a) + " / " + p.b);
    EXPECT_EQ(dates_equal(p.a, p.b), p.equal);
    EXPECT_EQ(dates_equal(p.b, p.a), p.equal);
  }
}

TEST(ComparedDate, OneDayHoweverItIsWritten) {
  struct Read {
    const char* text;
    const char* date;  // printed
  };
  const Read cases[] = {
      {"@#DJULIAN@ 12 MAR 1638", "@#DJULIAN@ 12 MAR 1638"},
      {"JULIAN 12 MAR 1638", "@#DJULIAN@ 12 MAR 1638"},
      {"12 MAR 1637/38", "@#DJULIAN@ 12 MAR 1638"},
      {"1699/00", "@#DJULIAN@ 1700"},
      {"ABT @#DJULIAN@ 1638", "ABT @#DJULIAN@ 1638"},
      {"BET 1 MAR 1637/38 AND 1640", "BET @#DJULIAN@ 1 MAR 1638 AND @#DJULIAN@ 1640"},
      {"@#DGREGORIAN@ 3 mei 1850", "3 MAY 1850"},
      {"3 mei 1850", "3 MAY 1850"},
      {"@#DHEBREW@ 1 TSH 5780", "30 SEP 2019"},
      {"HEBREW 1 TSH 5780", "30 SEP 2019"},
      {"@#DHEBREW@ TSH 5780", "@#DHEBREW@ TSH 5780"},  // without its day, in its calendar
      {"@#DFRENCH R@ 2 PLUV 1", "21 JAN 1793"},
      {"FROM FRENCH_R 11 NIVO 4 TO @#DFRENCH R@ 5", "FROM 1 JAN 1796 TO @#DFRENCH R@ 5"},
      {"INT 1850 (geschat)", "INT 1850 (geschat)"},
  };
  for (const Read& c : cases) EXPECT_EQ(gedcom::format_date(compared_date(c.text)), c.date) << c.text;
}

TEST(ShownDate, TheCalendarIsNamedNotEscaped) {
  struct Shown {
    const char* text;
    const char* shown;
  };
  const Shown cases[] = {
      {"@#DJULIAN@ 12 MAR 1638", "12 MAR 1638 (Julian calendar)"},
      {"JULIAN 12 MAR 1638", "12 MAR 1638 (Julian calendar)"},
      {"BET @#DJULIAN@ 1 MAR 1638 AND @#DJULIAN@ 1640", "BET 1 MAR 1638 AND 1640 (Julian calendar)"},
      {"@#DHEBREW@ 1 TSH 5780", "1 TSH 5780 (Hebrew calendar)"},
      {"@#DFRENCH R@ 2 PLUV 1", "2 PLUV 1 (French Republican calendar)"},
      {"HEBREW 1 TSH 5780", "1 TSH 5780 (Hebrew calendar)"},
      {"FRENCH_R 2 PLUV 1", "2 PLUV 1 (French Republican calendar)"},
      {"abt julian 1638", "ABT 1638 (Julian calendar)"},
      {"BET @#DJULIAN@ 1638 AND @#DHEBREW@ 5400", "BET 1638 AND 5400 (Julian calendar, Hebrew calendar)"},
      {"@#DGREGORIAN@ 3 MAY 1850", "3 MAY 1850"},
      {"GREGORIAN 3 mei 1850", "3 mei 1850"},
      // Text that no calendar reads as a date still names its calendar in words.
      {"INT @#DJULIAN@ 1638 (oude stijl)", "INT 1638 (oude stijl) (Julian calendar)"},
      {"@#DHEBREW@ 1 JAN 5780", "1 JAN 5780 (Hebrew calendar)"},
      {"12 MAR 1637/38", "12 MAR 1637/38"},
      {" 3 MAY 1850 ", "3 MAY 1850"},
      {"3  mei 1850", "3  mei 1850"},
  };
  for (const Shown& c : cases) EXPECT_EQ(shown_date(c.text), c.shown) << c.text;
  const virelda::testing::InDutch dutch;
  EXPECT_EQ(shown_date("@#DJULIAN@ 12 MAR 1638"), "12 MAR 1638 (juliaanse kalender)");
  EXPECT_EQ(shown_date("HEBREW 1 TSH 5780"), "1 TSH 5780 (joodse kalender)");
  EXPECT_EQ(shown_date("@#DFRENCH R@ 2 PLUV 1"), "2 PLUV 1 (Franse republikeinse kalender)");
}

TEST(CanonicalizeDates, RewritesEveryDateValueBelowTheNode) {
  gedcom::Node person(0, "INDI");
  person.xref = "@I1@";
  gedcom::Node birth(1, "BIRT");
  birth.add_child(gedcom::Node(2, "DATE", " 3 mei 1850 "));
  birth.add_child(gedcom::Node(2, "PLAC", "3 mei 1850"));  // not a DATE line
  person.add_child(std::move(birth));
  gedcom::Node death(1, "DEAT");
  death.add_child(gedcom::Node(2, "DATE"));  // no value
  person.add_child(std::move(death));
  gedcom::Node burial(1, "BURI");
  burial.add_child(gedcom::Node(2, "DATE", "ABT 1900"));
  person.add_child(std::move(burial));

  canonicalize_dates(person);

  EXPECT_EQ(person.children[0].children[0].value.view(), "3 MAY 1850");
  EXPECT_EQ(person.children[0].children[1].value.view(), "3 mei 1850");
  EXPECT_FALSE(person.children[1].children[0].value.has_value());
  EXPECT_EQ(person.children[2].children[0].value.view(), "ABT 1900");

  gedcom::Node date(2, "DATE", "omstreeks 1850");
  canonicalize_dates(date);
  EXPECT_EQ(date.value.view(), "ABT 1850");
}

}  // namespace
}  // namespace virelda::merge
