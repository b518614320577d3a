#include "merge/canonical_dates.hpp"

#include <gtest/gtest.h>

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
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a) + " / " + p.b);
    EXPECT_EQ(dates_equal(p.a, p.b), p.equal);
    EXPECT_EQ(dates_equal(p.b, p.a), p.equal);
  }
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
