/*
 * Checks how GEDCOM date texts are read, printed and turned into years and Gregorian days. A text
 * goes through parse_date into one of seven forms, with Text for whatever is no date, and
 * format_date prints the form in one normal spelling. Short builder functions write the expected
 * dates, and tables of cases run through two shared loops, one of which also reads the printed
 * text back. The smaller parsers for years, months and simple dates are tested on their own, as
 * they refuse a text where parse_date would keep it.
 */
#include "gedcom/date.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace virelda::gedcom {

// Readable failures: the form's name and its printed text.
void PrintTo(const GedcomDate& date, std::ostream* os) {
  // Indexed by the variant's position, so the names must stay in the order of its alternatives.
  // PrintTo stands outside the unnamed namespace because GoogleTest finds it through the namespace
  // of GedcomDate.
  static constexpr const char* kNames[] = {"Exact", "Approx", "Before", "After", "Between", "FromTo", "Text"};
  *os << kNames[date.form.index()] << "(\"" << format_date(date) << "\")";
}

namespace {

using D = GedcomDate;

// SimpleDate is filled year first, then month and day, while the builders take their arguments in
// the order a GEDCOM date is written. Parts that are not given stay empty.
SimpleDate y(std::int32_t year) { return {year, std::nullopt, std::nullopt}; }
SimpleDate my(std::uint8_t month, std::int32_t year) { return {year, month, std::nullopt}; }
SimpleDate dmy(std::uint8_t day, std::uint8_t month, std::int32_t year) { return {year, month, day}; }
// The second year is kept as the text that was written, so "38" and "1638" are different dates
// when compared, though they mean the same year.
SimpleDate dual(SimpleDate date, const char* second) {
  date.dual_year = second;
  return date;
}
// The year inside date is on the Gregorian count and written is the calendar's own year. Julian
// dates leave written empty, as the tests expect the same number for both.
SimpleDate in(Calendar calendar, SimpleDate date, std::optional<std::int32_t> written = std::nullopt) {
  date.calendar = calendar;
  date.calendar_year = written;
  return date;
}

// One text in, one expected answer out.
template <class Result>
struct Case {
  const char* text;
  Result expected;
};
// Result and N are deduced from the table, so a case list needs no length or end mark.
template <class Result, class Function, std::size_t N>
void expect_each(Function function, const Case<Result> (&cases)[N]) {
  for (const Case<Result>& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(function(c.text), c.expected);
  }
}
using Year = std::optional<std::int32_t>;

// A text, the date read from it, and that date printed, which reads again as
// the same date.
struct FormCase {
  const char* text;
  GedcomDate parsed;
  const char* printed;
};
// The printed text may differ from the input, as "01 jan 1900" becomes "1 JAN 1900", but reading
// it again has to give an equal date. Otherwise saving a tree and loading it would change its
// dates.
template <std::size_t N>
void expect_read_and_printed(const FormCase (&cases)[N]) {
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.text);
    const GedcomDate parsed = parse_date(c.text);
    EXPECT_EQ(parsed, c.parsed);
    const std::string printed = format_date(parsed);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(parse_date(printed), parsed) << "printing and reading again must give the same date";
  }
}

TEST(ParseDate, ReadsEachFormAndPrintsItNormalised) {
  // A FROM or TO period survives with one readable end and drops the other. BET needs both ends,
  // or the whole text stays text, as the next test shows.
  const FormCase cases[] = {
      {"1900", D::Exact{y(1900)}, "1900"},
      {"jan 1900", D::Exact{my(1, 1900)}, "JAN 1900"},
      {"01 Jan 1900", D::Exact{dmy(1, 1, 1900)}, "1 JAN 1900"},
      {"31 FEB 1900", D::Exact{dmy(31, 2, 1900)}, "31 FEB 1900"},  // no month-length check
      {"  +1900\t", D::Exact{y(1900)}, "1900"},
      {"01 jan 1750/51", D::Exact{dual(dmy(1, 1, 1750), "51")}, "1 JAN 1750/51"},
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
  expect_read_and_printed(cases);
}

// Everything that is no date stays text, trimmed but in its own case.
TEST(ParseDate, KeepsWhatIsNoDateAsTrimmedText) {
  // 3001 is text because years end at 3000. The expected value is a plain string that is wrapped
  // in D::Text below, so this table has its own loop instead of expect_each.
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
      {"INT 1900 (about then)", "INT 1900 (about then)"},
      {"/51", "/51"},
      {" Na de oorlog ", "Na de oorlog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_date(c.text), D::Text{c.expected});
  }
}

// A date in another calendar keeps its day, month and year as written, and
// has its year on the Gregorian count beside them.
TEST(ParseDate, ReadsDatesInEachCalendar) {
  constexpr Calendar kJulian = Calendar::Julian;
  constexpr Calendar kHebrew = Calendar::Hebrew;
  constexpr Calendar kFrench = Calendar::FrenchRepublican;
  // The month in dmy is counted in the date's own calendar: 4 with Hebrew is TVT and 13 with
  // French is COMP. The year can change within a month: 1 TVT 5780 is 29 December 2019, while 10
  // TVT is 7 January 2020. A year alone takes the Gregorian year in which it began, so 5780 gives
  // 2019. The short names such as JULIAN are read but printed as the full escape, and the
  // Gregorian escape is dropped.
  const FormCase cases[] = {
      {"@#DJULIAN@ 12 MAR 1638", D::Exact{in(kJulian, dmy(12, 3, 1638))}, "@#DJULIAN@ 12 MAR 1638"},
      {"JULIAN 12 MAR 1638", D::Exact{in(kJulian, dmy(12, 3, 1638))}, "@#DJULIAN@ 12 MAR 1638"},
      {"@#DGREGORIAN@ 1 JAN 1700", D::Exact{dmy(1, 1, 1700)}, "1 JAN 1700"},
      {"GREGORIAN 1700", D::Exact{y(1700)}, "1700"},
      // The Hebrew year 5780 began in September 2019: its Tevet spans the new year.
      {"@#DHEBREW@ 1 TSH 5780", D::Exact{in(kHebrew, dmy(1, 1, 2019), 5780)}, "@#DHEBREW@ 1 TSH 5780"},
      {"HEBREW 1 TVT 5780", D::Exact{in(kHebrew, dmy(1, 4, 2019), 5780)}, "@#DHEBREW@ 1 TVT 5780"},
      {"@#DHEBREW@ 10 TVT 5780", D::Exact{in(kHebrew, dmy(10, 4, 2020), 5780)}, "@#DHEBREW@ 10 TVT 5780"},
      {"@#DHEBREW@ ads 5784", D::Exact{in(kHebrew, my(7, 2024), 5784)}, "@#DHEBREW@ ADS 5784"},
      {"@#DHEBREW@ 5780", D::Exact{in(kHebrew, y(2019), 5780)}, "@#DHEBREW@ 5780"},
      // Year 1 began on 22 September 1792; year 3 had a leap day, so 1 January
      // 1796 is 11 Nivose of year 4.
      {"@#DFRENCH R@ 2 PLUV 1", D::Exact{in(kFrench, dmy(2, 5, 1793), 1)}, "@#DFRENCH R@ 2 PLUV 1"},
      {"FRENCH_R 1 VEND 1", D::Exact{in(kFrench, dmy(1, 1, 1792), 1)}, "@#DFRENCH R@ 1 VEND 1"},
      {"@#DFRENCH R@ 10 NIVO 4", D::Exact{in(kFrench, dmy(10, 4, 1795), 4)}, "@#DFRENCH R@ 10 NIVO 4"},
      {"@#DFRENCH R@ 11 NIVO 4", D::Exact{in(kFrench, dmy(11, 4, 1796), 4)}, "@#DFRENCH R@ 11 NIVO 4"},
      {"@#DFRENCH R@ 6 COMP 3", D::Exact{in(kFrench, dmy(6, 13, 1795), 3)}, "@#DFRENCH R@ 6 COMP 3"},
      // Qualifiers and ranges hold the calendar inside.
      {"ABT @#DJULIAN@ 1600", D::Approx{"ABT", in(kJulian, y(1600))}, "ABT @#DJULIAN@ 1600"},
      {"BET @#DJULIAN@ 1600 AND @#DJULIAN@ 1610", D::Between{in(kJulian, y(1600)), in(kJulian, y(1610))},
       "BET @#DJULIAN@ 1600 AND @#DJULIAN@ 1610"},
      {"FROM @#DFRENCH R@ VEND 2 TO 1800", D::FromTo{in(kFrench, my(1, 1793), 2), y(1800)},
       "FROM @#DFRENCH R@ VEND 2 TO 1800"},
      {"BEF JULIAN 8 JUL 1337", D::Before{in(kJulian, dmy(8, 7, 1337))}, "BEF @#DJULIAN@ 8 JUL 1337"},
      // A dual year as written; GEDCOM programs give the English dates before
      // 1752 so.
      {"12 MAR 1637/38", D::Exact{dual(dmy(12, 3, 1637), "38")}, "12 MAR 1637/38"},
      {"1637/1638", D::Exact{dual(y(1637), "1638")}, "1637/1638"},
  };
  expect_read_and_printed(cases);
}

// The Gregorian date of a day written in each calendar.
TEST(GregorianDay, GivesTheDayADateMeans) {
  struct Day {
    Calendar calendar;
    std::int32_t year;
    std::uint8_t month, day;
    std::optional<GregorianDay> gregorian;
  };
  // The Julian calendar runs 10 days behind in 1638 and 11 in 1752, so 12 March becomes 22 March
  // and 2 September becomes 13 September. A day past the end of its month runs on into the next
  // one instead of failing, which matters because parse_date does not check month lengths. A
  // result outside the years 1 to 3000 is empty: the Hebrew year 3000 lies more than 700 years
  // before the year 1.
  const Day cases[] = {
      {Calendar::Gregorian, 1850, 5, 3, GregorianDay{1850, 5, 3}},
      {Calendar::Gregorian, 1900, 2, 29, GregorianDay{1900, 3, 1}},  // no leap day in 1900: the next day
      {Calendar::Julian, 1638, 3, 12, GregorianDay{1638, 3, 22}},
      {Calendar::Julian, 1752, 9, 2, GregorianDay{1752, 9, 13}},  // England's last Julian day
      {Calendar::Julian, 1699, 12, 25, GregorianDay{1700, 1, 4}},
      {Calendar::Hebrew, 5780, 1, 1, GregorianDay{2019, 9, 30}},
      {Calendar::Hebrew, 5784, 7, 14, GregorianDay{2024, 3, 24}},  // Adar II of a leap year
      {Calendar::FrenchRepublican, 1, 1, 1, GregorianDay{1792, 9, 22}},
      {Calendar::FrenchRepublican, 1, 5, 2, GregorianDay{1793, 1, 21}},
      {Calendar::FrenchRepublican, 8, 2, 18, GregorianDay{1799, 11, 9}},
      {Calendar::Julian, 3000, 12, 31, std::nullopt},  // 13 January 3001
      {Calendar::Hebrew, 3000, 1, 1, std::nullopt},    // before the year 1
  };
  for (const Day& c : cases) {
    // The month and day are cast to int because a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.calendar) << " " << c.year << "-" << int{c.month} << "-"
                                      << int{c.day});
    EXPECT_EQ(gregorian_day(c.calendar, c.year, c.month, c.day), c.gregorian);
  }
}

TEST(ParseDate, KeepsWhatNoCalendarReadsAsText) {
  // A calendar name with a bad date behind it is not read as Gregorian instead; the whole text is
  // kept, escape included.
  for (const char* text : {
           "@#DJULIAN@ 1 TSH 1700",       // a Hebrew month in the Julian calendar
           "@#DHEBREW@ 1 JAN 5780",       // and the other way round
           "@#DFRENCH R@ 1 TSH 5",        //
           "@#DHEBREW@ 1 TSH 3000",       // before the year 1 of the Gregorian count
           "@#DHEBREW@ 5780/81",          // dual years are English, not Hebrew
           "@#DHEBREW@ +5780",            //
           "@#DROMAN@ 1700",              // no calendar of ours
           "@#DUNKNOWN@ 1700",            //
           "JULIAN",                      //
           "@#DJULIAN@",                  //
           "@#DJULIAN@1700",              // the escape needs a blank after it
           "@#DJULIAN@ @#DJULIAN@ 1700",  //
           "@#DJULIAN@ ABT 1700",         // the qualifier comes first
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_date(text), D::Text{text});
  }
}

TEST(SimpleDate, GivesTheYearsAsWritten) {
  // Returns a copy, so the date outlives the parsed value it came from. The text must hold a date,
  // since the result is dereferenced unchecked.
  const auto first = [](const char* text) { return *first_date(parse_date(text)); };
  EXPECT_EQ(written_year(first("@#DHEBREW@ 1 TSH 5780")), 5780);
  EXPECT_EQ(written_year(first("@#DJULIAN@ 12 MAR 1638")), 1638);
  EXPECT_EQ(month_code(*first("@#DHEBREW@ 1 ELL 5780").month, Calendar::Hebrew), "ELL");
  // A two-digit second year takes its century from the first, but has to come after it: 1699/00
  // gives 1700, not 1600. Four digits are taken as they stand.
  EXPECT_EQ(dual_year_number(first("12 MAR 1637/38")), 1638);
  EXPECT_EQ(dual_year_number(first("1637/1638")), 1638);
  EXPECT_EQ(dual_year_number(first("15 APR 1699/00")), 1700);
  EXPECT_EQ(dual_year_number(first("12 MAR 1638")), std::nullopt);
}

TEST(ParseYear, TakesASignedYearInRangeBeforeAnySlash) {
  // Whatever follows the slash is ignored, even when it is no number. Blanks are refused here, as
  // trimming is done by parse_date, which does accept "  +1900" with blanks around it. The twenty
  // nines must give an empty result rather than overflow.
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
  // The whole text has to be a month name: JANUARY is not cut to its first three letters, and "JAN
  // " is not trimmed.
  for (const char* text : {"JANUARY", "JA", "", "JAN ", "13", "Ja\xC3\xB1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(month_number(text), std::nullopt);
  }
}

TEST(ParseSimpleDate, NeedsEveryPartValid) {
  // One bad part empties the whole result, and a day without a month is refused rather than
  // dropped. A plus sign and leading zeros are allowed, so "+01" is day 1.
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
  // The year is on the Gregorian count, so dates from different calendars can be compared: 1 TSH
  // 5780 gives 2019. A dual year gives its first part, and a period whose start cannot be read
  // gives its end.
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
      {"ABT     975", 975},
      {"@#DJULIAN@ 1700", 1700},
      {"@#DHEBREW@ 1 TSH 5780", 2019},
      {"@#DFRENCH R@ 2 PLUV 1", 1793},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"(na de oorlog)", std::nullopt},
  };
  expect_each(date_year, cases);
}

TEST(FormatDate, PrintsDatesBuiltInCode) {
  // These values do not come from reading a text. Printing leaves out empty parts and checks no
  // range: -44 is printed although parse_year refuses it, so such a text does not read back as the
  // same date.
  EXPECT_EQ(format_date(D::FromTo{}), "");
  EXPECT_EQ(format_simple_date(SimpleDate{}), "");
  EXPECT_EQ(format_simple_date(SimpleDate{std::nullopt, 3, 5}), "5 MAR");
  EXPECT_EQ(format_date(D::Before{y(-44)}), "BEF -44");
}

}  // namespace
}  // namespace virelda::gedcom
