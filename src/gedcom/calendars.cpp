#include "gedcom/calendars.hpp"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>

#include "base/ascii_case.hpp"

namespace virelda::gedcom {

namespace {

constexpr std::array<std::string_view, 12> kGregorianMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// ADR is Adar of a common year and Adar I of a leap year; ADS is Adar II.
constexpr std::array<std::string_view, 13> kHebrewMonths = {"TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS",
                                                            "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};
// COMP holds the five or six complementary days at the end of the year.
constexpr std::array<std::string_view, 13> kFrenchMonths = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                                            "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};

std::span<const std::string_view> months_of(Calendar calendar) {
  switch (calendar) {
    case Calendar::Hebrew:
      return kHebrewMonths;
    case Calendar::FrenchRepublican:
      return kFrenchMonths;
    case Calendar::Gregorian:
    case Calendar::Julian:
      break;
  }
  return kGregorianMonths;
}

constexpr std::int64_t kUnixEpochDay = 2440588;  // the Julian day number of 1 January 1970
constexpr double kMillisecondsPerDay = 86400000.0;

// The proleptic Gregorian date of a Julian day number (Fliegel and Van
// Flandern).
struct CivilDate {
  std::int64_t year, month, day;
};
CivilDate gregorian_of_day(std::int64_t day) {
  const std::int64_t a = day + 32044;
  const std::int64_t b = (4 * a + 3) / 146097;
  const std::int64_t c = a - 146097 * b / 4;
  const std::int64_t d = (4 * c + 3) / 1461;
  const std::int64_t e = c - 1461 * d / 4;
  const std::int64_t m = (5 * e + 2) / 153;
  return {100 * b + d - 4800 + m / 10, m + 3 - 12 * (m / 10), e - (153 * m + 2) / 5 + 1};
}

// The Julian day number of a date in the Gregorian or the Julian calendar,
// counted from March so that the leap day ends the year.
std::int64_t gregorian_or_julian_day(bool gregorian, std::int64_t year, std::int64_t month, std::int64_t day) {
  const std::int64_t a = (14 - month) / 12;
  const std::int64_t y = year + 4800 - a;
  const std::int64_t m = month + 12 * a - 3;
  const std::int64_t days = day + (153 * m + 2) / 5 + 365 * y + y / 4;
  return gregorian ? days - y / 100 + y / 400 - 32045 : days - 32083;
}

// The arithmetic French Republican calendar of the calendar conversions that
// genealogy programs share: twelve months of thirty days and the
// complementary days, year 1 beginning on 22 September 1792, and every fourth
// year from year 3 (3, 7, 11, ...) a leap year of 366 days. It matches the
// calendar as it was used (years 1 to 14) and goes on evenly after it.
std::int64_t french_republican_day(std::int64_t year, std::int64_t month, std::int64_t day) {
  constexpr std::int64_t kDayBeforeYearZero = 2375474;
  return year * 1461 / 4 + (month - 1) * 30 + day + kDayBeforeYearZero;
}

bool is_hebrew_leap_year(std::int64_t year) { return (7 * year + 1) % 19 < 7; }

// ICU counts Hebrew months from 0 and keeps Adar I (5) apart from Adar (6)
// in every year; a common year has only Adar.
std::int32_t icu_hebrew_month(std::int64_t year, std::uint8_t month) {
  if (month <= 5) return month - 1;
  if (month == 6) return is_hebrew_leap_year(year) ? 5 : 6;
  return month - 1;
}

std::optional<std::int64_t> hebrew_day(std::int32_t year, std::uint8_t month, std::uint8_t day) {
  // Making a calendar costs far more than reading a date, so each thread keeps one.
  thread_local std::unique_ptr<icu::Calendar> calendar;
  UErrorCode status = U_ZERO_ERROR;
  if (!calendar) {
    calendar.reset(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale("@calendar=hebrew"), status));
    if (U_FAILURE(status)) calendar.reset();
    if (!calendar) return std::nullopt;
  }
  calendar->clear();
  calendar->set(UCAL_YEAR, year);
  calendar->set(UCAL_MONTH, icu_hebrew_month(year, month));
  calendar->set(UCAL_DATE, day);
  const UDate moment = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return static_cast<std::int64_t>(std::floor(moment / kMillisecondsPerDay)) + kUnixEpochDay;
}

// The Julian day number of `day month year` in the calendar; none where the
// Hebrew calendar cannot be had.
std::optional<std::int64_t> day_number(Calendar calendar, std::int32_t year, std::uint8_t month, std::uint8_t day) {
  switch (calendar) {
    case Calendar::Gregorian:
    case Calendar::Julian:
      return gregorian_or_julian_day(calendar == Calendar::Gregorian, year, month, day);
    case Calendar::Hebrew:
      return hebrew_day(year, month, day);
    case Calendar::FrenchRepublican:
      return french_republican_day(year, month, day);
  }
  return std::nullopt;
}

constexpr std::int64_t kFirstYear = 1;
constexpr std::int64_t kLastYear = 3000;

}  // namespace

std::string_view month_code(std::uint8_t month, Calendar calendar) {
  const std::span<const std::string_view> months = months_of(calendar);
  return month >= 1 && month <= months.size() ? months[month - 1] : std::string_view();
}

std::optional<std::uint8_t> calendar_month(std::string_view code, Calendar calendar) {
  const std::span<const std::string_view> months = months_of(calendar);
  for (std::size_t i = 0; i < months.size(); ++i) {
    if (base::ascii_equal_ignoring_case(code, months[i])) return static_cast<std::uint8_t>(i + 1);
  }
  return std::nullopt;
}

std::optional<std::int32_t> gregorian_year(Calendar calendar, std::int32_t year, std::optional<std::uint8_t> month,
                                           std::optional<std::uint8_t> day) {
  std::optional<std::int64_t> gregorian;
  if (calendar == Calendar::Gregorian || calendar == Calendar::Julian) {
    gregorian = year;
  } else if (const auto first = day_number(calendar, year, month.value_or(1), day.value_or(1))) {
    gregorian = gregorian_of_day(*first).year;
  }
  if (!gregorian || *gregorian < kFirstYear || *gregorian > kLastYear) return std::nullopt;
  return static_cast<std::int32_t>(*gregorian);
}

std::optional<GregorianDay> gregorian_day(Calendar calendar, std::int32_t year, std::uint8_t month, std::uint8_t day) {
  const auto number = day_number(calendar, year, month, day);
  if (!number) return std::nullopt;
  const CivilDate date = gregorian_of_day(*number);
  if (date.year < kFirstYear || date.year > kLastYear) return std::nullopt;
  return GregorianDay{static_cast<std::int32_t>(date.year), static_cast<std::uint8_t>(date.month),
                      static_cast<std::uint8_t>(date.day)};
}

}  // namespace virelda::gedcom
