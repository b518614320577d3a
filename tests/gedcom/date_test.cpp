#include "gedcom/date.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace virelda::gedcom {

// Readable failures: the form's name and its printed text.
void PrintTo(const GedcomDate& date, std::ostream* os) {
  static constexpr const char* kNames[] = {"Exact", "Approx", "Before", "After", "Between", "FromTo", "Text"};
  *os << kNames[date.form.index()] << "(\"" << format_date(date) << "\")";
}

namespace {

using D = GedcomDate;

SimpleDate y(std::int32_t year) { return {year, std::nullopt, std::nullopt}; }
SimpleDate my(std::uint8_t month, std::int32_t year) { return {year, month, std::nullopt}; }
SimpleDate dmy(std::uint8_t day, std::uint8_t month, std::int32_t year) { return {year, month, day}; }

// One text in, one expected answer out.
template <class Result>
struct Case {
  const char* text;
  Result expected;
};
template <class Result, class Function, std::size_t N>
void expect_each(Function function, const Case<Result> (&cases)[N]) {
  for (const Case<Result>& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(function(c.text), c.expected);
  }
}
using Year = std::optional<std::int32_t>;

TEST(ParseDate, ReadsEachFormAndPrintsItNormalised) {
  struct FormCase {
    const char* text;
    GedcomDate parsed;
    const char* printed;
  };
  const FormCase cases[] = {
      {"1900", D::Exact{y(1900)}, "1900"},
      {"jan 1900", D::Exact{my(1, 1900)}, "JAN 1900"},
      {"01 Jan 1900", D::Exact{dmy(1, 1, 1900)}, "1 JAN 1900"},
      {"31 FEB 1900", D::Exact{dmy(31, 2, 1900)}, "31 FEB 1900"},  // no month-length check
      {"  +1900\t", D::Exact{y(1900)}, "1900"},
      {"01 jan 1750/51", D::Exact{dmy(1, 1, 1750)}, "1 JAN 1750"},  // dual year keeps its first half
      {"\xC2\xA0"
       "3  MAR \xE2\x80\x83 1850 ",
       D::Exact{dmy(3, 3, 1850)}, "3 MAR 1850"},  // Unicode white space
      {"abt 1900", D::Approx{"ABT", y(1900)}, "ABT 1900"},
      {"Cal  MAR 1850", D::Approx{"CAL", my(3, 1850)}, "CAL MAR 1850"},
      {"EST 2 dec 1800", D::Approx{"EST", dmy(2, 12, 1800)}, "EST 2 DEC 1800"},
      {"bef 1 JAN 1900", D::Before{dmy(1, 1, 1900)}, "BEF 1 JAN 1900"},
      {"AFT 1900", D::After{y(1900)}, "AFT 1900"},
      {"BET 1900 AND 1910", D::Between{y(1900), y(1910)}, "BET 1900 AND 1910"},
      {"bet jan 1900 and 5 feb 1910", D::Between{my(1, 1900), dmy(5, 2, 1910)}, "BET JAN 1900 AND 5 FEB 1910"},
      {"FROM 1900 TO 1910", D::FromTo{y(1900), y(1910)}, "FROM 1900 TO 1910"},
      {"from 1900", D::FromTo{y(1900), std::nullopt}, "FROM 1900"},
      {"TO 1910", D::FromTo{std::nullopt, y(1910)}, "TO 1910"},
      {"FROM 1900 TO x", D::FromTo{y(1900), std::nullopt}, "FROM 1900"},
      {"FROM x TO 1910", D::FromTo{std::nullopt, y(1910)}, "TO 1910"},
      {"FROM TO 1900", D::FromTo{std::nullopt, y(1900)}, "TO 1900"},  // " TO " found at FROM's own blank
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.text);
    const GedcomDate parsed = parse_date(c.text);
    EXPECT_EQ(parsed, c.parsed);
    const std::string printed = format_date(parsed);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(parse_date(printed), parsed) << "printing and reading again must give the same date";
  }
}

// Everything that is no date stays text, trimmed but in its own case.
TEST(ParseDate, KeepsWhatIsNoDateAsTrimmedText) {
  const Case<const char*> cases[] = {
      {"", ""},
      {"   ", ""},
      {"32 JAN 1900", "32 JAN 1900"},
      {"0 JAN 1900", "0 JAN 1900"},
      {"1 JANUARY 1900", "1 JANUARY 1900"},
      {"3001", "3001"},
      {"1900 JAN 1", "1900 JAN 1"},
      {"1 1 JAN 1900", "1 1 JAN 1900"},  // four words
      {" ABT ", "ABT"},
      {"ABT x", "ABT x"},
      {"ABT\t1900", "ABT\t1900"},  // a qualifier needs a blank after it
      {"ABOUT 1900", "ABOUT 1900"},
      {"BET 1900 AND x", "BET 1900 AND x"},
      {"BET AND 1900", "BET AND 1900"},
      {"BET 1900", "BET 1900"},
      {"FROM x TO y", "FROM x TO y"},
      {"TO x", "TO x"},
      {"@#DJULIAN@ 1700", "@#DJULIAN@ 1700"},
      {"INT 1900 (about then)", "INT 1900 (about then)"},
      {"/51", "/51"},
      {" Na de oorlog ", "Na de oorlog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_date(c.text), D::Text{c.expected});
  }
}

TEST(ParseYear, TakesASignedYearInRangeBeforeAnySlash) {
  const Case<Year> cases[] = {
      {"1900", 1900},
      {"+1900", 1900},
      {"0001", 1},
      {"1", 1},
      {"3000", 3000},
      {"1750/51", 1750},
      {"1750/", 1750},
      {"1750/x", 1750},
      {"", {}},
      {"/51", {}},
      {"0", {}},
      {"-44", {}},
      {"-0", {}},
      {"3001", {}},
      {"+", {}},
      {"+-1900", {}},
      {"19x0", {}},
      {" 1900", {}},
      {"1900 ", {}},
      {"99999999999999999999", {}},
      {"\xEF\xBC\x91\xEF\xBC\x99", {}},  // full-width digits are no ASCII digits
  };
  expect_each(parse_year, cases);
}

TEST(MonthNumber, TakesTheTwelveNamesInAnyAsciiCase) {
  EXPECT_EQ(month_number("JAN"), 1);
  EXPECT_EQ(month_number("jan"), 1);
  EXPECT_EQ(month_number("Jan"), 1);
  EXPECT_EQ(month_number("dEc"), 12);
  for (const char* text : {"JANUARY", "JA", "", "JAN ", "13", "Ja\xC3\xB1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(month_number(text), std::nullopt);
  }
}

TEST(ParseSimpleDate, NeedsEveryPartValid) {
  const Case<std::optional<SimpleDate>> cases[] = {
      {"+01 MAR 1850", dmy(1, 3, 1850)},
      {"31 dec 3000", dmy(31, 12, 3000)},
      {"MAR 1850", my(3, 1850)},
      {"1850", y(1850)},
      {"", std::nullopt},
      {"-1 MAR 1850", std::nullopt},  // the day takes no minus sign
      {"1 MAR 0", std::nullopt},
      {"1 1850", std::nullopt},
      {"MAR", std::nullopt},
      {"1 MAR 1850 AD", std::nullopt},
  };
  expect_each(parse_simple_date, cases);
}

TEST(DateYear, TakesTheYearOfTheFirstDate) {
  const Case<Year> cases[] = {
      {"12 MAR 1890", 1890},
      {"ABT 1890", 1890},
      {"BEF 1890", 1890},
      {"AFT 1890", 1890},
      {"BET 1900 AND 1910", 1900},
      {"FROM 1900 TO 1910", 1900},
      {"FROM x TO 1910", 1910},
      {"TO 1910", 1910},
      {"1750/51", 1750},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"(na de oorlog)", std::nullopt},
      {"@#DJULIAN@ 1700", std::nullopt},
  };
  expect_each(date_year, cases);
}

TEST(FormatDate, PrintsDatesBuiltInCode) {
  EXPECT_EQ(format_date(D::FromTo{}), "");
  EXPECT_EQ(format_simple_date(SimpleDate{}), "");
  EXPECT_EQ(format_simple_date(SimpleDate{std::nullopt, 3, 5}), "5 MAR");
  EXPECT_EQ(format_date(D::Before{y(-44)}), "BEF -44");
}

}  // namespace
}  // namespace virelda::gedcom
