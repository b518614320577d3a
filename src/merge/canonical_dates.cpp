#include "merge/canonical_dates.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/fold_key.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "store/gedcom7_date.hpp"

namespace virelda::merge {

namespace {

// The tables hold folded words (base::fold_key): lower case, accents
// removed, letters and digits only, so "Mei", "MEI" and "mei." are one word.
struct MonthWord {
  std::string_view word;
  std::uint8_t month;
};

// clang-format off
constexpr std::array<MonthWord, 52> MONTH_WORDS = {{
    {"jan", 1}, {"januari", 1}, {"januar", 1}, {"janvier", 1}, {"january", 1},
    {"feb", 2}, {"februari", 2}, {"februar", 2}, {"fevrier", 2}, {"february", 2},
    {"mar", 3}, {"maart", 3}, {"marz", 3}, {"mars", 3}, {"march", 3}, {"mrt", 3}, {"maerz", 3},
    {"apr", 4}, {"april", 4}, {"avril", 4},
    {"may", 5}, {"mei", 5}, {"mai", 5},
    {"jun", 6}, {"juni", 6}, {"juin", 6}, {"june", 6},
    {"jul", 7}, {"juli", 7}, {"juillet", 7}, {"july", 7},
    {"aug", 8}, {"augustus", 8}, {"august", 8}, {"aout", 8},
    {"sep", 9}, {"sept", 9}, {"september", 9}, {"septembre", 9},
    {"oct", 10}, {"okt", 10}, {"oktober", 10}, {"october", 10}, {"octobre", 10},
    {"nov", 11}, {"november", 11}, {"novembre", 11},
    {"dec", 12}, {"dez", 12}, {"december", 12}, {"dezember", 12}, {"decembre", 12},
}};
// clang-format on

// An opening and a joining word, and the GEDCOM keywords that replace them.
struct RangeWords {
  std::string_view opening, joining;
  std::string_view first_keyword, second_keyword;
};

constexpr std::array<RangeWords, 8> RANGE_WORDS = {{
    {"between", "and", "BET", "AND"},
    {"bet", "and", "BET", "AND"},
    {"zwischen", "und", "BET", "AND"},
    {"tussen", "en", "BET", "AND"},
    {"entre", "et", "BET", "AND"},
    {"from", "to", "FROM", "TO"},
    {"von", "bis", "FROM", "TO"},
    {"van", "tot", "FROM", "TO"},
}};

struct QualifierWord {
  std::string_view word, qualifier;
};

// clang-format off
constexpr std::array<QualifierWord, 25> QUALIFIER_WORDS = {{
    {"about", "ABT"}, {"abt", "ABT"}, {"circa", "ABT"}, {"ca", "ABT"}, {"um", "ABT"},
    {"etwa", "ABT"}, {"ongeveer", "ABT"}, {"omstreeks", "ABT"}, {"rond", "ABT"},
    {"before", "BEF"}, {"bef", "BEF"}, {"vor", "BEF"}, {"voor", "BEF"}, {"avant", "BEF"},
    {"after", "AFT"}, {"aft", "AFT"}, {"nach", "AFT"}, {"na", "AFT"}, {"apres", "AFT"},
    {"estimated", "EST"}, {"est", "EST"}, {"geschat", "EST"},
    {"calculated", "CAL"}, {"cal", "CAL"}, {"berekend", "CAL"},
}};
// clang-format on

// The numeric form accepts these years; the word form takes any year it can hold.
constexpr std::uint32_t kLastYear = 3000;
constexpr std::uint32_t kLastDay = 31;
constexpr std::uint32_t kLastMonth = 12;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::uint8_t> month_of_word(std::string_view folded) {
  const auto* found = std::ranges::find(MONTH_WORDS, folded, &MonthWord::word);
  if (found == MONTH_WORDS.end()) return std::nullopt;
  return found->month;
}

// ASCII digits only, read as an unsigned 32-bit number; none when too large.
std::optional<std::uint32_t> read_number(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string join_words(std::span<const std::string_view> words) {
  std::string out;
  for (std::string_view word : words) {
    if (!out.empty()) out += ' ';
    out.append(word);
  }
  return out;
}

std::string print(std::optional<std::uint32_t> day, std::optional<std::uint32_t> month, std::uint32_t year) {
  gedcom::SimpleDate date;
  date.year = static_cast<std::int32_t>(year);
  if (month) date.month = static_cast<std::uint8_t>(*month);
  if (day) date.day = static_cast<std::uint8_t>(*day);
  return gedcom::format_simple_date(date);
}

// The three pieces of "03-05-1850", "3.5.1850" or "1850/05/03": the text
// split at every ".", "-" and "/", each piece trimmed and made of digits.
std::optional<std::array<std::string_view, 3>> numeric_pieces(std::string_view text) {
  std::array<std::string_view, 3> pieces;
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t cut = text.find_first_of(".-/", start);
    const std::string_view piece = gedcom::trim_unicode(text.substr(start, cut - start));
    if (count == pieces.size() || piece.empty() || !std::ranges::all_of(piece, is_ascii_digit)) return std::nullopt;
    pieces[count++] = piece;
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  if (count != pieces.size()) return std::nullopt;
  return pieces;
}

// Day first when the first number is below 32, else year first; the month is
// always in the middle. Out of range is no date.
std::optional<std::string> numeric_date(const std::array<std::string_view, 3>& pieces) {
  std::array<std::uint32_t, 3> numbers{};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto number = read_number(pieces[i]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  const bool day_first = numbers[0] <= kLastDay;
  const std::uint32_t day = day_first ? numbers[0] : numbers[2];
  const std::uint32_t month = numbers[1];
  const std::uint32_t year = day_first ? numbers[2] : numbers[0];
  if (month < 1 || month > kLastMonth || day < 1 || day > kLastDay || year < 1 || year > kLastYear) return std::nullopt;
  return print(day, month, year);
}

// "3 mei 1850", "3. Mai 1850", "May 3rd, 1850", "mei 1850", "1850": month
// names anywhere, numbers by their size. A number that would have to be
// dropped (a second year, a day without a month, digits after a number
// within one word) means the text is not one date.
std::optional<std::string> word_form(std::string_view text) {
  std::string without_commas(text);
  std::ranges::replace(without_commas, ',', ' ');

  std::optional<std::uint32_t> day, month, year;
  for (std::string_view word : base::split_unicode_words(without_commas)) {
    if (!month) {
      if (const auto named = month_of_word(base::fold_key(word))) {
        month = *named;
        continue;
      }
    }
    const std::size_t digits = static_cast<std::size_t>(std::ranges::find_if_not(word, is_ascii_digit) - word.begin());
    if (digits == 0) return std::nullopt;
    // "3e", "12th" and "3." keep only their number; "1850-05" and
    // "1850-1860" hold a second number that the date would lose.
    if (std::ranges::any_of(word.substr(digits), is_ascii_digit)) return std::nullopt;
    const auto number = read_number(word.substr(0, digits));
    // The year must fit the date record, which holds a signed 32-bit year.
    if (!number || *number > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    const bool is_year = digits >= 3 || *number > kLastDay;
    std::optional<std::uint32_t>& slot = is_year ? year : day;
    if (slot) return std::nullopt;
    slot = *number;
  }
  if (!year || (day && !month)) return std::nullopt;
  return print(day, month, *year);
}

// The simple dates of a parsed date, for reading or changing in place: none of
// free text, one or two of the other forms.
class DateParts {
 public:
  explicit DateParts(gedcom::GedcomDate& date) {
    std::visit(
        [this](auto& form) {
          using Form = std::decay_t<decltype(form)>;
          if constexpr (std::is_same_v<Form, gedcom::GedcomDate::Between>) {
            add(&form.first);
            add(&form.second);
          } else if constexpr (std::is_same_v<Form, gedcom::GedcomDate::FromTo>) {
            if (form.from) add(&*form.from);
            if (form.to) add(&*form.to);
          } else if constexpr (!std::is_same_v<Form, gedcom::GedcomDate::Text>) {
            add(&form.date);
          }
        },
        date.form);
  }
  [[nodiscard]] std::span<gedcom::SimpleDate* const> all() const { return std::span(parts_).first(count_); }

 private:
  void add(gedcom::SimpleDate* part) { parts_[count_++] = part; }
  std::array<gedcom::SimpleDate*, 2> parts_{};
  std::size_t count_ = 0;
};

// The one form in which the merge compares a parsed date; see compared_date.
gedcom::GedcomDate compared_form(gedcom::GedcomDate date) {
  const DateParts parts(date);
  // Whoever writes one part of a range in the Julian calendar means the
  // other part in it too: "BET 1 MAR 1637/38 AND 1640".
  const bool julian = std::ranges::any_of(parts.all(), [](const gedcom::SimpleDate* part) {
    return part->calendar == gedcom::Calendar::Julian || !part->dual_year.empty();
  });
  for (gedcom::SimpleDate* part : parts.all()) {
    if (const auto later = gedcom::dual_year_number(*part)) {
      part->year = *later;
      part->dual_year.clear();
    }
    if (julian && part->calendar == gedcom::Calendar::Gregorian) part->calendar = gedcom::Calendar::Julian;
    const bool other_count =
        part->calendar == gedcom::Calendar::Hebrew || part->calendar == gedcom::Calendar::FrenchRepublican;
    if (!other_count || !part->day || !part->month) continue;
    const auto day = gedcom::gregorian_day(part->calendar, *gedcom::written_year(*part), *part->month, *part->day);
    if (day) *part = gedcom::SimpleDate{day->year, day->month, day->day};
  }
  return date;
}

// How the user reads the calendars other than the Gregorian one.
std::string_view calendar_words(gedcom::Calendar calendar) {
  switch (calendar) {
    case gedcom::Calendar::Julian:
      return "juliaanse kalender";
    case gedcom::Calendar::Hebrew:
      return "joodse kalender";
    case gedcom::Calendar::FrenchRepublican:
      return "Franse republikeinse kalender";
    case gedcom::Calendar::Gregorian:
      break;
  }
  return {};
}

void add_calendar(std::vector<gedcom::Calendar>& calendars, gedcom::Calendar calendar) {
  if (calendar != gedcom::Calendar::Gregorian && std::ranges::find(calendars, calendar) == calendars.end())
    calendars.push_back(calendar);
}

// The words of `text` without the calendar escapes and GEDCOM 7 calendar words
// among them, joined by single blanks; the calendars other than the Gregorian
// that they named are added to `named`. Only for showing: what the date means
// is read by parse_date.
std::string without_calendar_names(std::string_view text, std::vector<gedcom::Calendar>& named) {
  std::string spaced(text);
  // "@#DFRENCH R@" holds a blank: each escape becomes its word, apart from
  // what it touches, before the text is cut into words.
  for (const gedcom::CalendarName& name : gedcom::kCalendarNames) {
    const std::string word = " " + std::string(name.word) + " ";
    for (std::size_t at = spaced.find(name.escape); at != std::string::npos; at = spaced.find(name.escape, at))
      spaced.replace(at, name.escape.size(), word);
  }
  std::vector<std::string_view> kept;
  for (const std::string_view word : base::split_unicode_words(spaced)) {
    const auto* name = std::ranges::find_if(gedcom::kCalendarNames, [word](const gedcom::CalendarName& calendar) {
      return base::ascii_equal_ignoring_case(word, calendar.word);
    });
    if (name == gedcom::kCalendarNames.end())
      kept.push_back(word);
    else
      add_calendar(named, name->calendar);
  }
  return join_words(kept);
}

// The plain date without a calendar in front, as canonical_date_part reads it.
std::optional<std::string> plain_date_part(std::string_view text) {
  if (const auto pieces = numeric_pieces(text)) return numeric_date(*pieces);
  return word_form(text);
}

}  // namespace

gedcom::GedcomDate compared_date(std::string_view text) {
  return compared_form(gedcom::parse_date(canonical_date(text)));
}

std::string shown_date(std::string_view raw) {
  const std::string_view text = gedcom::trim_unicode(raw);
  gedcom::GedcomDate date = gedcom::parse_date(canonical_date(text));
  std::vector<gedcom::Calendar> calendars;
  const DateParts parts(date);
  for (const gedcom::SimpleDate* part : parts.all()) add_calendar(calendars, part->calendar);
  std::string shown;
  if (!calendars.empty()) {
    std::vector<gedcom::Calendar> printed;
    shown = without_calendar_names(gedcom::format_date(date), printed);
  } else {
    // A Gregorian date, or text that is no date, stays as it was written,
    // only any name of a calendar left out.
    shown = without_calendar_names(text, calendars);
    if (shown == join_words(base::split_unicode_words(text))) return std::string(text);
  }
  if (calendars.empty()) return shown;
  std::vector<std::string> words;
  words.reserve(calendars.size());
  for (const gedcom::Calendar calendar : calendars) words.push_back(base::tr(calendar_words(calendar)));
  return fmt::format("{} ({})", shown, fmt::join(words, ", "));
}

std::optional<std::string> canonical_date_part(std::string_view raw) {
  const std::string_view text = gedcom::trim_unicode(raw);
  if (text.empty()) return std::nullopt;
  std::string_view date = text;
  const gedcom::Calendar calendar = gedcom::take_calendar(date);
  if (date.size() == text.size()) return plain_date_part(text);
  // The calendar named in front stays in front. The month names read here
  // are those of the Gregorian and Julian calendars; a date that only GEDCOM
  // writes in its calendar keeps its words.
  std::optional<std::string> canonical;
  if (calendar == gedcom::Calendar::Gregorian || calendar == gedcom::Calendar::Julian)
    canonical = plain_date_part(date);
  if (!canonical && gedcom::parse_simple_date(text)) canonical = join_words(base::split_unicode_words(date));
  if (!canonical) return std::nullopt;
  return std::string(text.substr(0, text.size() - date.size())) + ' ' + *canonical;
}

std::string canonical_date(std::string_view raw) {
  const std::string_view text = gedcom::trim_unicode(raw);
  if (text.empty()) return {};
  const std::vector<std::string_view> words = base::split_unicode_words(text);
  std::vector<std::string> folded;
  folded.reserve(words.size());
  for (std::string_view word : words) folded.push_back(base::fold_key(word));
  const std::span<const std::string_view> all(words);

  for (const RangeWords& row : RANGE_WORDS) {
    if (folded.front() != row.opening || words.size() < 4) continue;
    const auto joining = std::find(folded.begin() + 1, folded.end(), row.joining);
    if (joining == folded.end()) continue;
    const auto at = static_cast<std::size_t>(joining - folded.begin());
    const auto first = canonical_date_part(join_words(all.subspan(1, at - 1)));
    const auto second = canonical_date_part(join_words(all.subspan(at + 1)));
    if (first && second) {
      return std::string(row.first_keyword) + ' ' + *first + ' ' + std::string(row.second_keyword) + ' ' + *second;
    }
  }
  for (const QualifierWord& row : QUALIFIER_WORDS) {
    if (folded.front() != row.word || words.size() < 2) continue;
    if (const auto date = canonical_date_part(join_words(all.subspan(1))))
      return std::string(row.qualifier) + ' ' + *date;
  }
  if (auto date = canonical_date_part(text)) return std::move(*date);
  return std::string(text);
}

void canonicalize_dates(gedcom::Node& node) {
  if (node.tag == "DATE" && node.value.has_value()) {
    std::string canonical = canonical_date(node.value.view());
    if (canonical != node.value.view()) node.value = canonical;
  }
  for (gedcom::Node& child : node.children) canonicalize_dates(child);
}

bool dates_equal(std::string_view a, std::string_view b) {
  if (base::ascii_equal_ignoring_case(gedcom::trim_unicode(a), gedcom::trim_unicode(b))) return true;
  const std::string canonical_a = canonical_date(a);
  const std::string canonical_b = canonical_date(b);
  if (base::ascii_equal_ignoring_case(canonical_a, canonical_b)) return true;
  const gedcom::GedcomDate parsed_a = gedcom::parse_date(canonical_a);
  const gedcom::GedcomDate parsed_b = gedcom::parse_date(canonical_b);
  if (gedcom::format_date(gedcom::without_dual_years(parsed_a)) ==
      gedcom::format_date(gedcom::without_dual_years(parsed_b)))
    return true;
  const store::Gedcom7Date seven_a = store::date_to_gedcom7(canonical_a);
  const store::Gedcom7Date seven_b = store::date_to_gedcom7(canonical_b);
  if (seven_a.date && seven_b.date && base::ascii_equal_ignoring_case(*seven_a.date, *seven_b.date) &&
      seven_a.phrase == seven_b.phrase)
    return true;
  const gedcom::GedcomDate compared_a = compared_form(parsed_a);
  return !compared_a.is<gedcom::GedcomDate::Text>() && compared_a == compared_form(parsed_b);
}

}  // namespace virelda::merge
