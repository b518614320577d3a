#include "gedcom/date.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/ascii_case.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom {

namespace {

constexpr std::array<std::string_view, 3> kQualifiers = {"ABT", "CAL", "EST"};

// At most three words make a date, so splitting stops at the fourth.
struct Words {
  static constexpr std::size_t kMax = 4;
  std::array<std::string_view, kMax> words;
  std::size_t count = 0;
};

// Splits at runs of Unicode white space.
Words split_words(std::string_view text) {
  Words out;
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t word_start = kNone;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t here = pos;
    // Dates are ASCII but for their white space now and then, and every list
    // and document reads them: an ASCII byte takes no call.
    bool space = false;
    if (const auto byte = static_cast<unsigned char>(text[pos]); byte < 0x80) {
      space = byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
      ++pos;
    } else {
      space = base::is_unicode_space(base::next_code_point(text, pos));
    }
    if (space && word_start != kNone) {
      out.words[out.count++] = text.substr(word_start, here - word_start);
      word_start = kNone;
      if (out.count == Words::kMax) return out;
    } else if (!space && word_start == kNone) {
      word_start = here;
    }
  }
  if (word_start != kNone) out.words[out.count++] = text.substr(word_start);
  return out;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Digits only, after the sign; the value is capped just above `max` so a long
// run of digits cannot overflow.
std::optional<std::int32_t> parse_bounded(std::string_view digits, std::int32_t max) {
  if (digits.empty()) return std::nullopt;
  std::int32_t value = 0;
  for (char c : digits) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = std::min(value * 10 + (c - '0'), max + 1);
  }
  return value;
}

std::optional<std::uint8_t> parse_day(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto day = parse_bounded(text, 31);
  if (!day || *day < 1 || *day > 31) return std::nullopt;
  return static_cast<std::uint8_t>(*day);
}

// The text from `begin` up to `end`; empty when the two overlap, as the keyword
// search may find " AND " at the blank that ends "BET".
std::string_view cut(std::string_view text, std::size_t begin, std::size_t end) {
  return end > begin ? text.substr(begin, end - begin) : std::string_view();
}

// `prefix` in any ASCII case at the start of `text`, followed by white space.
bool starts_with_word(std::string_view text, std::string_view prefix) {
  if (text.size() <= prefix.size() || !base::ascii_equal_ignoring_case(text.substr(0, prefix.size()), prefix)) {
    return false;
  }
  std::size_t after = prefix.size();
  return base::is_unicode_space(base::next_code_point(text, after));
}

// The digits after the slash of a dual year such as 1637/38 or 1637/1638.
std::string dual_year_text(std::string_view year) {
  const std::size_t slash = year.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view dual = year.substr(slash + 1);
  if (dual.empty() || dual.size() > 4 || !std::ranges::all_of(dual, is_ascii_digit)) return {};
  return std::string(dual);
}

// The year of a Hebrew or French Republican date, written without sign or
// slash; the calendar's own count reaches far beyond 3000.
std::optional<std::int32_t> parse_calendar_year(std::string_view text) {
  const auto year = parse_bounded(text, 9999);
  if (!year || *year < 1 || *year > 9999) return std::nullopt;
  return year;
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// clang does not yet deduce aggregate template arguments on its own.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

Calendar take_calendar(std::string_view& text) {
  // An escape begins with "@", a GEDCOM 7 word with its calendar's letter.
  if (text.empty() || std::string_view("@GJHFgjhf").find(text.front()) == std::string_view::npos)
    return Calendar::Gregorian;
  for (const CalendarName& name : kCalendarNames) {
    for (const std::string_view prefix : {name.escape, name.word}) {
      if (starts_with_word(text, prefix)) {
        text.remove_prefix(prefix.size());
        return name.calendar;
      }
    }
  }
  return Calendar::Gregorian;
}

std::optional<std::uint8_t> month_number(std::string_view text) { return calendar_month(text, Calendar::Gregorian); }

std::optional<std::int32_t> parse_year(std::string_view text) {
  // Of a dual year (1750/51) the second half is not looked at.
  text = text.substr(0, text.find('/'));
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  auto year = parse_bounded(text, 3000);
  if (!year) return std::nullopt;
  if (negative) *year = -*year;
  if (*year < 1 || *year > 3000) return std::nullopt;
  return year;
}

std::optional<SimpleDate> parse_simple_date(std::string_view text) {
  text = trim_unicode(text);
  SimpleDate date;
  date.calendar = take_calendar(text);
  const Words split = split_words(text);
  if (split.count == 0 || split.count >= Words::kMax) return std::nullopt;
  const std::string_view year = split.words[split.count - 1];
  if (split.count >= 2) {
    date.month = calendar_month(split.words[split.count - 2], date.calendar);
    if (!date.month) return std::nullopt;
  }
  if (split.count == 3) {
    date.day = parse_day(split.words[0]);
    if (!date.day) return std::nullopt;
  }
  if (date.calendar == Calendar::Gregorian || date.calendar == Calendar::Julian) {
    date.year = parse_year(year);
    date.dual_year = dual_year_text(year);
  } else if ((date.calendar_year = parse_calendar_year(year))) {
    date.year = gregorian_year(date.calendar, *date.calendar_year, date.month, date.day);
  }
  if (!date.year) return std::nullopt;
  return date;
}

std::optional<std::int32_t> written_year(const SimpleDate& date) {
  return date.calendar_year ? date.calendar_year : date.year;
}

std::optional<std::int32_t> dual_year_number(const SimpleDate& date) {
  if (date.dual_year.empty() || !date.year) return std::nullopt;
  std::int32_t step = 1;
  for (std::size_t i = 0; i < date.dual_year.size(); ++i) step *= 10;
  // The dual year replaces as many last digits of the year as it has.
  std::int32_t later = *date.year - *date.year % step + std::stoi(date.dual_year);
  if (later < *date.year) later += step;
  return later;
}

GedcomDate parse_date(std::string_view raw) {
  const std::string_view text = trim_unicode(raw);
  if (text.empty()) return GedcomDate::Text{};
  if (auto date = parse_simple_date(text)) return GedcomDate::Exact{*date};
  // Keywords are looked for in an ASCII upper-case copy, which keeps every byte
  // position, so the dates can be cut from the text itself at those positions.
  std::string upper(text);
  for (char& c : upper) c = base::ascii_upper(c);
  const std::string_view copy = upper;

  for (std::string_view qualifier : kQualifiers) {
    if (copy.starts_with(qualifier) && copy.substr(qualifier.size()).starts_with(' ')) {
      if (auto date = parse_simple_date(text.substr(qualifier.size()))) {
        return GedcomDate::Approx{std::string(qualifier), *date};
      }
    }
  }
  if (copy.starts_with("BEF ")) {
    if (auto date = parse_simple_date(text.substr(4))) return GedcomDate::Before{*date};
  }
  if (copy.starts_with("AFT ")) {
    if (auto date = parse_simple_date(text.substr(4))) return GedcomDate::After{*date};
  }
  if (copy.starts_with("BET ")) {
    if (const std::size_t at = copy.find(" AND "); at != std::string_view::npos) {
      auto first = parse_simple_date(cut(text, 4, at));
      auto second = parse_simple_date(text.substr(at + 5));
      if (first && second) return GedcomDate::Between{*first, *second};
    }
  }
  if (copy.starts_with("FROM ")) {
    if (const std::size_t at = copy.find(" TO "); at != std::string_view::npos) {
      auto from = parse_simple_date(cut(text, 5, at));
      auto to = parse_simple_date(text.substr(at + 4));
      if (from || to) return GedcomDate::FromTo{from, to};
    } else if (auto from = parse_simple_date(text.substr(5))) {
      return GedcomDate::FromTo{from, std::nullopt};
    }
  }
  if (copy.starts_with("TO ")) {
    if (auto to = parse_simple_date(text.substr(3))) return GedcomDate::FromTo{std::nullopt, to};
  }
  return GedcomDate::Text{std::string(text)};
}

YearSpan year_span(std::string_view text) {
  return std::visit(
      Overloaded{
          [](const GedcomDate::Exact& d) {
            return YearSpan{d.date.year, d.date.year};
          },
          [](const GedcomDate::Approx& d) {
            return YearSpan{d.date.year, d.date.year};
          },
          [](const GedcomDate::Before& d) {
            return YearSpan{std::nullopt, d.date.year};
          },
          [](const GedcomDate::After& d) {
            return YearSpan{d.date.year, std::nullopt};
          },
          [](const GedcomDate::Between& d) {
            if (!d.first.year || !d.second.year) return YearSpan{};
            return YearSpan{std::min(*d.first.year, *d.second.year), std::max(*d.first.year, *d.second.year)};
          },
          [](const GedcomDate::FromTo& d) {
            return YearSpan{d.from ? d.from->year : std::nullopt, d.to ? d.to->year : std::nullopt};
          },
          [](const GedcomDate::Text&) { return YearSpan{}; },
      },
      parse_date(text).form);
}

std::optional<SimpleDate> first_date(const GedcomDate& date) {
  return std::visit(Overloaded{
                        [](const GedcomDate::Exact& d) -> std::optional<SimpleDate> { return d.date; },
                        [](const GedcomDate::Approx& d) -> std::optional<SimpleDate> { return d.date; },
                        [](const GedcomDate::Before& d) -> std::optional<SimpleDate> { return d.date; },
                        [](const GedcomDate::After& d) -> std::optional<SimpleDate> { return d.date; },
                        [](const GedcomDate::Between& d) -> std::optional<SimpleDate> { return d.first; },
                        [](const GedcomDate::FromTo& d) { return d.from ? d.from : d.to; },
                        [](const GedcomDate::Text&) -> std::optional<SimpleDate> { return std::nullopt; },
                    },
                    date.form);
}

GedcomDate without_dual_years(GedcomDate date) {
  const auto drop = [](std::optional<SimpleDate>& simple) {
    if (simple) simple->dual_year.clear();
  };
  std::visit(Overloaded{
                 [](GedcomDate::Between& d) {
                   d.first.dual_year.clear();
                   d.second.dual_year.clear();
                 },
                 [&drop](GedcomDate::FromTo& d) {
                   drop(d.from);
                   drop(d.to);
                 },
                 [](GedcomDate::Text&) {},
                 [](auto& d) { d.date.dual_year.clear(); },
             },
             date.form);
  return date;
}

std::optional<std::int32_t> date_year(std::string_view text) {
  const auto date = first_date(parse_date(text));
  return date ? date->year : std::nullopt;
}

std::string format_simple_date(const SimpleDate& date) {
  std::string out;
  const auto append = [&out](std::string_view part) {
    if (!out.empty()) out += ' ';
    out += part;
  };
  if (date.calendar != Calendar::Gregorian) {
    for (const CalendarName& name : kCalendarNames)
      if (name.calendar == date.calendar) append(name.escape);
  }
  if (date.day) append(std::to_string(*date.day));
  if (date.month) {
    // A month out of range can only come from a caller's own SimpleDate; it
    // prints as its number rather than reading past the table.
    const std::string_view code = month_code(*date.month, date.calendar);
    append(code.empty() ? std::to_string(*date.month) : std::string(code));
  }
  if (const auto year = written_year(date)) {
    append(std::to_string(*year));
    if (!date.dual_year.empty()) out.append("/").append(date.dual_year);
  }
  return out;
}

std::string format_date(const GedcomDate& date) {
  return std::visit(Overloaded{
                        [](const GedcomDate::Exact& d) { return format_simple_date(d.date); },
                        [](const GedcomDate::Approx& d) { return d.qualifier + ' ' + format_simple_date(d.date); },
                        [](const GedcomDate::Before& d) { return "BEF " + format_simple_date(d.date); },
                        [](const GedcomDate::After& d) { return "AFT " + format_simple_date(d.date); },
                        [](const GedcomDate::Between& d) {
                          return "BET " + format_simple_date(d.first) + " AND " + format_simple_date(d.second);
                        },
                        [](const GedcomDate::FromTo& d) {
                          std::string out;
                          if (d.from) out = "FROM " + format_simple_date(*d.from);
                          if (d.from && d.to) out += ' ';
                          if (d.to) out += "TO " + format_simple_date(*d.to);
                          return out;
                        },
                        [](const GedcomDate::Text& d) { return d.text; },
                    },
                    date.form);
}

}  // namespace virelda::gedcom
