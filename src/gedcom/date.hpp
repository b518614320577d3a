#pragma once
// DATE values stay text in the line tree. These functions read such a text
// into a GedcomDate when the program needs to understand it (a year for lists,
// ages and checks; a normalised form for comparing and converting), and print
// one back. Dates are read in the Gregorian, Julian, Hebrew and French
// Republican calendars, named by a 5.5.1 escape ("@#DJULIAN@ 12 MAR 1638")
// or a GEDCOM 7 word ("JULIAN 12 MAR 1638"); interpreted dates and free text
// come back as GedcomDate::Text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "gedcom/calendars.hpp"

namespace virelda::gedcom {

// One calendar date. A date read from text always has its year; a day only
// ever stands together with a month. The day is not checked against the
// month's length: 31 FEB 1900 is a date.
struct SimpleDate {
  // The year on the Gregorian count, 1..3000, which lists, ages, checks and
  // sorting use: a Julian year as written, the Gregorian year of the day of a
  // Hebrew or French Republican date (2019 for 1 TSH 5780).
  std::optional<std::int32_t> year;
  std::optional<std::uint8_t> month;  // its number in the calendar: JAN = 1 .. DEC = 12, TSH or VEND = 1 .. 13
  std::optional<std::uint8_t> day;    // 1..31
  Calendar calendar = Calendar::Gregorian;
  // The year as written where the calendar counts years otherwise than
  // `year` (5780 of a Hebrew date); none in the Gregorian and Julian calendars.
  std::optional<std::int32_t> calendar_year{};
  // What follows the slash of a dual year, as written: "38" of 12 MAR 1637/38.
  std::string dual_year{};

  friend bool operator==(const SimpleDate&, const SimpleDate&) = default;
};

// A parsed DATE value: one of seven forms.
struct GedcomDate {
  struct Exact {
    SimpleDate date;
    friend bool operator==(const Exact&, const Exact&) = default;
  };
  struct Approx {
    std::string qualifier;  // "ABT", "CAL" or "EST", always upper case
    SimpleDate date;
    friend bool operator==(const Approx&, const Approx&) = default;
  };
  struct Before {
    SimpleDate date;
    friend bool operator==(const Before&, const Before&) = default;
  };
  struct After {
    SimpleDate date;
    friend bool operator==(const After&, const After&) = default;
  };
  struct Between {
    SimpleDate first, second;
    friend bool operator==(const Between&, const Between&) = default;
  };
  // FROM x TO y, FROM x alone or TO y alone.
  struct FromTo {
    std::optional<SimpleDate> from, to;
    friend bool operator==(const FromTo&, const FromTo&) = default;
  };
  // The trimmed input when no other form fits; empty for an empty value.
  struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
  };

  using Form = std::variant<Exact, Approx, Before, After, Between, FromTo, Text>;
  Form form;

  GedcomDate() : form(Text{}) {}
  // Only the forms themselves convert; a GedcomDate is no Form, so copies and
  // moves still reach the copy and move constructors.
  template <class T>
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
  requires std::is_constructible_v<Form, T&&> GedcomDate(T&& value) : form(std::forward<T>(value)) {}

  template <class T>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<T>(form);
  }
  // The form's value when it holds T, else nullptr.
  template <class T>
  [[nodiscard]] const T* get_if() const {
    return std::get_if<T>(&form);
  }

  friend bool operator==(const GedcomDate&, const GedcomDate&) = default;
};

// Never fails: what is not a date becomes GedcomDate::Text.
[[nodiscard]] GedcomDate parse_date(std::string_view text);
// One, two or three words: year; month year; day month year.
[[nodiscard]] std::optional<SimpleDate> parse_simple_date(std::string_view text);
// Takes a calendar's escape or word, in any ASCII case and followed by white
// space, off the front of `text`, and gives that calendar; a text without one
// stays as it is and is Gregorian.
[[nodiscard]] Calendar take_calendar(std::string_view& text);
// A year in 1..3000; of a dual year such as 1750/51 only the part before the slash.
[[nodiscard]] std::optional<std::int32_t> parse_year(std::string_view text);
// JAN..DEC in any ASCII case gives 1..12.
[[nodiscard]] std::optional<std::uint8_t> month_number(std::string_view text);

// The year as its calendar writes it: calendar_year, else year.
[[nodiscard]] std::optional<std::int32_t> written_year(const SimpleDate& date);
// The later year a dual year stands for, the year that began on 1 January:
// 1638 for 1637/38, 1700 for 1699/00; none without a dual year.
[[nodiscard]] std::optional<std::int32_t> dual_year_number(const SimpleDate& date);

// The date that stands for the whole value: the date of an exact, approximate,
// before or after date; the first date of a range; the FROM date of a period,
// else its TO date; none for free text.
[[nodiscard]] std::optional<SimpleDate> first_date(const GedcomDate& date);

// The years a date may fall in: its first and its last possible year, none on
// a side where the date is open ("BEF 1858" may be any year up to 1858). An
// approximate date counts as its year. Both none for a date without a year.
struct YearSpan {
  std::optional<std::int32_t> first;
  std::optional<std::int32_t> last;
};
[[nodiscard]] YearSpan year_span(std::string_view text);
// The year of first_date of the parsed text.
[[nodiscard]] std::optional<std::int32_t> date_year(std::string_view text);

// The same date with each dual year cut to its first year, as it compares
// with a date written without one and as GEDCOM 7 writes it.
[[nodiscard]] GedcomDate without_dual_years(GedcomDate date);

// GEDCOM 5.5.1 text: "1 JAN 1900", "ABT 1900", "BET 1900 AND 1910", "FROM 1900",
// "@#DJULIAN@ 12 MAR 1638", ...; read again it gives the same GedcomDate.
[[nodiscard]] std::string format_date(const GedcomDate& date);
// The parts present, in the order day, month, year, joined by single blanks,
// after the calendar's escape unless the calendar is the Gregorian; a dual
// year as written.
[[nodiscard]] std::string format_simple_date(const SimpleDate& date);

}  // namespace virelda::gedcom
