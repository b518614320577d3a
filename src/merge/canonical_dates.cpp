#include "merge/canonical_dates.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/fold_key.hpp"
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

}  // namespace

std::optional<std::string> canonical_date_part(std::string_view raw) {
  const std::string_view text = gedcom::trim_unicode(raw);
  if (text.empty()) return std::nullopt;
  if (const auto pieces = numeric_pieces(text)) return numeric_date(*pieces);
  return word_form(text);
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
  if (gedcom::format_date(gedcom::parse_date(canonical_a)) == gedcom::format_date(gedcom::parse_date(canonical_b)))
    return true;
  const store::Gedcom7Date seven_a = store::date_to_gedcom7(canonical_a);
  const store::Gedcom7Date seven_b = store::date_to_gedcom7(canonical_b);
  return seven_a.date && seven_b.date && base::ascii_equal_ignoring_case(*seven_a.date, *seven_b.date) &&
         seven_a.phrase == seven_b.phrase;
}

}  // namespace virelda::merge
