#pragma once
// The four calendars a GEDCOM date may be written in, their month codes, and
// the year on the Gregorian count of a day written in one of them: lists,
// ages and checks compare years, so every date needs its year on one count.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace virelda::gedcom {

enum class Calendar : std::uint8_t { Gregorian, Julian, Hebrew, FrenchRepublican };

// How a date names its calendar: the GEDCOM 5.5.1 escape in front of the date,
// or the GEDCOM 7 word. A date without either is Gregorian.
struct CalendarName {
  std::string_view escape, word;
  Calendar calendar;
};
inline constexpr std::array<CalendarName, 4> kCalendarNames = {{
    {"@#DGREGORIAN@", "GREGORIAN", Calendar::Gregorian},
    {"@#DJULIAN@", "JULIAN", Calendar::Julian},
    {"@#DHEBREW@", "HEBREW", Calendar::Hebrew},
    {"@#DFRENCH R@", "FRENCH_R", Calendar::FrenchRepublican},
}};

// The month code with this number in the calendar (JAN..DEC; Hebrew TSH..ELL
// and French Republican VEND..COMP, 1..13); empty for a number out of range.
[[nodiscard]] std::string_view month_code(std::uint8_t month, Calendar calendar);
// The number of a month code in the calendar, the code in any ASCII case.
[[nodiscard]] std::optional<std::uint8_t> calendar_month(std::string_view code, Calendar calendar);

// The Gregorian year of the day written as `day month year` in the calendar; a
// missing day or month counts as the first. Julian years count as written: a
// Julian date keeps the year its writer gave it. None when that day falls
// outside the years 1..3000.
[[nodiscard]] std::optional<std::int32_t> gregorian_year(Calendar calendar, std::int32_t year,
                                                         std::optional<std::uint8_t> month,
                                                         std::optional<std::uint8_t> day);

// A day on the Gregorian calendar.
struct GregorianDay {
  std::int32_t year = 0;
  std::uint8_t month = 0;  // 1..12
  std::uint8_t day = 0;    // 1..31
  friend bool operator==(const GregorianDay&, const GregorianDay&) = default;
};
// The Gregorian date of the day written as `day month year` in the calendar,
// the year as that calendar writes it: 30 SEP 2019 for 1 TSH 5780, 22 MAR 1638
// for the Julian 12 MAR 1638. A day beyond the end of its month runs on into
// the next. None when that day falls outside the years 1..3000.
[[nodiscard]] std::optional<GregorianDay> gregorian_day(Calendar calendar, std::int32_t year, std::uint8_t month,
                                                        std::uint8_t day);

}  // namespace virelda::gedcom
