#include "gedcom/date.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/ascii_case.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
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
    const bool space = base::is_unicode_space(base::next_code_point(text, pos));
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

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// clang does not yet deduce aggregate template arguments on its own.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::optional<std::uint8_t> month_number(std::string_view text) {
  if (text.size() != 3) return std::nullopt;
  const std::array<char, 3> upper = {base::ascii_upper(text[0]), base::ascii_upper(text[1]),
                                     base::ascii_upper(text[2])};
  for (std::size_t i = 0; i < kMonthNames.size(); ++i)
    if (std::string_view(upper.data(), upper.size()) == kMonthNames[i]) return static_cast<std::uint8_t>(i + 1);
  return std::nullopt;
}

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
  const Words split = split_words(text);
  const auto& w = split.words;
  SimpleDate date;
  switch (split.count) {
    case 1:
      date.year = parse_year(w[0]);
      if (!date.year) return std::nullopt;
      return date;
    case 2:
      date.month = month_number(w[0]);
      date.year = parse_year(w[1]);
      if (!date.month || !date.year) return std::nullopt;
      return date;
    case 3:
      date.day = parse_day(w[0]);
      date.month = month_number(w[1]);
      date.year = parse_year(w[2]);
      if (!date.day || !date.month || !date.year) return std::nullopt;
      return date;
    default:
      return std::nullopt;
  }
}

GedcomDate parse_date(std::string_view raw) {
  const std::string_view text = trim_unicode(raw);
  if (text.empty()) return GedcomDate::Text{};
  // Keywords are looked for in an ASCII upper-case copy, which keeps every byte
  // position, so the dates can be cut from the text itself at those positions.
  std::string upper(text);
  for (char& c : upper) c = base::ascii_upper(c);
  const std::string_view copy = upper;

  if (auto date = parse_simple_date(text)) return GedcomDate::Exact{*date};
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
  if (date.day) append(std::to_string(*date.day));
  if (date.month) {
    // A month out of range can only come from a caller's own SimpleDate; it
    // prints as its number rather than reading past the table.
    const bool named = *date.month >= 1 && *date.month <= 12;
    append(named ? std::string(kMonthNames[*date.month - 1]) : std::to_string(*date.month));
  }
  if (date.year) append(std::to_string(*date.year));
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
