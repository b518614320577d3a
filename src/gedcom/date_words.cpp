#include "gedcom/date_words.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom {

namespace {

// Month names are words of the calendars rather than texts of the program:
// both languages stand side by side, picked by index.
struct MonthName {
  std::string_view dutch, english;
};
constexpr std::array<MonthName, 12> kGregorianMonthWords = {{{"januari", "January"},
                                                             {"februari", "February"},
                                                             {"maart", "March"},
                                                             {"april", "April"},
                                                             {"mei", "May"},
                                                             {"juni", "June"},
                                                             {"juli", "July"},
                                                             {"augustus", "August"},
                                                             {"september", "September"},
                                                             {"oktober", "October"},
                                                             {"november", "November"},
                                                             {"december", "December"}}};
// TSH .. ELL; ADR is Adar, or Adar I in a leap year, and ADS Adar II.
constexpr std::array<MonthName, 13> kHebrewMonthWords = {{{"Tisjri", "Tishrei"},
                                                          {"Chesjwan", "Cheshvan"},
                                                          {"Kislev", "Kislev"},
                                                          {"Tevet", "Tevet"},
                                                          {"Sjevat", "Shevat"},
                                                          {"Adar", "Adar"},
                                                          {"Adar II", "Adar II"},
                                                          {"Nisan", "Nisan"},
                                                          {"Ijar", "Iyar"},
                                                          {"Sivan", "Sivan"},
                                                          {"Tammoez", "Tammuz"},
                                                          {"Av", "Av"},
                                                          {"Elloel", "Elul"}}};
// VEND .. COMP; the complementary days at the end of the year go by the name
// they were given first.
constexpr std::array<MonthName, 13> kFrenchMonthWords = {{{"vendémiaire", "Vendémiaire"},
                                                          {"brumaire", "Brumaire"},
                                                          {"frimaire", "Frimaire"},
                                                          {"nivôse", "Nivôse"},
                                                          {"pluviôse", "Pluviôse"},
                                                          {"ventôse", "Ventôse"},
                                                          {"germinal", "Germinal"},
                                                          {"floréal", "Floréal"},
                                                          {"prairial", "Prairial"},
                                                          {"messidor", "Messidor"},
                                                          {"thermidor", "Thermidor"},
                                                          {"fructidor", "Fructidor"},
                                                          {"sansculottides", "Sansculottides"}}};

// The Julian calendar has the Gregorian months.
std::span<const MonthName> month_words_of(Calendar calendar) {
  if (calendar == Calendar::Hebrew) return kHebrewMonthWords;
  if (calendar == Calendar::FrenchRepublican) return kFrenchMonthWords;
  return kGregorianMonthWords;
}

// " (Julian)" after a date of another calendar than the Gregorian.
std::string calendar_label(Calendar calendar) {
  switch (calendar) {
    case Calendar::Julian:
      return " (" + base::tr("juliaans") + ")";
    case Calendar::Hebrew:
      return " (" + base::tr("joods") + ")";
    case Calendar::FrenchRepublican:
      return " (" + base::tr("Frans republikeins") + ")";
    case Calendar::Gregorian:
      break;
  }
  return {};
}

// The parts present, day, month and year, without the calendar's name.
std::string simple_words(const SimpleDate& date, bool dutch) {
  std::string out;
  if (date.day) out = std::to_string(*date.day);
  if (date.month) {
    const std::span<const MonthName> months = month_words_of(date.calendar);
    if (!out.empty()) out += ' ';
    // A month out of range can only come from a caller's own SimpleDate.
    if (*date.month >= 1 && *date.month <= months.size()) {
      const MonthName& name = months[*date.month - 1];
      out += dutch ? name.dutch : name.english;
    } else {
      out += std::to_string(*date.month);
    }
  }
  if (const auto year = written_year(date)) {
    if (!out.empty()) out += ' ';
    out += std::to_string(*year);
    if (!date.dual_year.empty()) out.append("/").append(date.dual_year);
  }
  return out;
}

std::string labelled(const SimpleDate& date, bool dutch) {
  std::string out = simple_words(date, dutch);
  if (date.calendar != Calendar::Gregorian) out += calendar_label(date.calendar);
  return out;
}

// The two dates of a range, and the name of their calendar once after both
// when they share one.
struct RangeWords {
  std::string a, b, label;
};
RangeWords range_words(const SimpleDate& a, const SimpleDate& b, bool dutch) {
  if (a.calendar == b.calendar) return {simple_words(a, dutch), simple_words(b, dutch), calendar_label(a.calendar)};
  return {labelled(a, dutch), labelled(b, dutch), {}};
}

std::string words_of(const GedcomDate& date, bool dutch) {
  if (const auto* d = date.get_if<GedcomDate::Exact>()) return labelled(d->date, dutch);
  if (const auto* d = date.get_if<GedcomDate::Approx>()) {
    const std::string a = labelled(d->date, dutch);
    if (d->qualifier == "CAL") return base::tr_args("berekend {a}", {{"a", a}});
    if (d->qualifier == "EST") return base::tr_args("geschat {a}", {{"a", a}});
    return base::tr_args("omstreeks {a}", {{"a", a}});
  }
  if (const auto* d = date.get_if<GedcomDate::Before>())
    return base::tr_args("vóór {a}", {{"a", labelled(d->date, dutch)}});
  if (const auto* d = date.get_if<GedcomDate::After>())
    return base::tr_args("na {a}", {{"a", labelled(d->date, dutch)}});
  if (const auto* d = date.get_if<GedcomDate::Between>()) {
    const RangeWords range = range_words(d->first, d->second, dutch);
    return base::tr_args("tussen {a} en {b}", {{"a", range.a}, {"b", range.b}}) + range.label;
  }
  if (const auto* d = date.get_if<GedcomDate::FromTo>()) {
    if (d->from && d->to) {
      const RangeWords range = range_words(*d->from, *d->to, dutch);
      return base::tr_args("van {a} tot {b}", {{"a", range.a}, {"b", range.b}}) + range.label;
    }
    if (d->from) return base::tr_args("vanaf {a}", {{"a", labelled(*d->from, dutch)}});
    if (d->to) return base::tr_args("tot {a}", {{"a", labelled(*d->to, dutch)}});
    return {};
  }
  return date.get_if<GedcomDate::Text>()->text;
}

// "INT 4 JUN 1700 (on the gravestone)": a date read from a text, followed by
// that text in parentheses. None when the text is not of that shape.
std::optional<std::string> interpreted_words(std::string_view text, bool dutch) {
  constexpr std::string_view kWord = "INT ";
  if (text.size() <= kWord.size() || !base::ascii_equal_ignoring_case(text.substr(0, kWord.size()), kWord) ||
      !text.ends_with(')'))
    return std::nullopt;
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const GedcomDate date = parse_date(text.substr(kWord.size(), open - kWord.size()));
  if (date.is<GedcomDate::Text>()) return std::nullopt;
  return words_of(date, dutch) + " " + std::string(trim_unicode(text.substr(open)));
}

// "20 JUL" or "JUL": a day and month, or a month, whose year is not known.
// No GEDCOM date (it always has a year), but some programs write the parts
// they know; they read as the parts of a date.
std::optional<std::string> yearless_words(std::string_view text, bool dutch) {
  const std::vector<std::string_view> words = base::split_unicode_words(text);
  if (words.empty() || words.size() > 2) return std::nullopt;
  SimpleDate date;
  date.month = month_number(words.back());
  if (!date.month) return std::nullopt;
  if (words.size() == 2) {
    const std::string_view day = words.front();
    if (day.empty() || day.size() > 2 || !std::ranges::all_of(day, [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const int number = std::stoi(std::string(day));
    if (number < 1 || number > 31) return std::nullopt;
    date.day = static_cast<std::uint8_t>(number);
  }
  return simple_words(date, dutch);
}

}  // namespace

std::string worded_date(std::string_view text) {
  const bool dutch = base::DUTCH.load(std::memory_order_relaxed);
  GedcomDate date = parse_date(text);
  if (auto* free = std::get_if<GedcomDate::Text>(&date.form)) {
    if (auto interpreted = interpreted_words(free->text, dutch)) return std::move(*interpreted);
    if (auto yearless = yearless_words(free->text, dutch)) return std::move(*yearless);
    return std::move(free->text);
  }
  return words_of(date, dutch);
}

}  // namespace virelda::gedcom
