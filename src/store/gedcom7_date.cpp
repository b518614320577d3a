#include "store/gedcom7_date.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/node.hpp"

namespace virelda::store {

namespace {

using gedcom::trim_unicode;

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_tag_char(char c) { return is_upper(c) || is_digit(c) || c == '_'; }

bool is_digits(std::string_view word) { return !word.empty() && std::ranges::all_of(word, is_digit); }

bool is_calendar_name(std::string_view word) {
  return std::ranges::any_of(gedcom::kCalendarNames,
                             [word](const gedcom::CalendarName& name) { return name.word == word; });
}

bool is_calendar(std::string_view word) { return is_calendar_name(word) || is_extension_word(word); }

// The words after which a plain date, and so its calendar, may begin.
bool opens_date(std::string_view word) {
  return word == "ABT" || word == "CAL" || word == "EST" || word == "BEF" || word == "AFT" || word == "BET" ||
         word == "AND" || word == "FROM" || word == "TO";
}

bool is_month(std::string_view word) { return is_month_code(word) || is_extension_word(word); }

// Splits at every single blank, so two blanks in a row give an empty word.
std::vector<std::string_view> split_at_blanks(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    words.push_back(text.substr(start, blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

std::size_t find_word(std::span<const std::string_view> words, std::string_view wanted) {
  return static_cast<std::size_t>(std::ranges::find(words, wanted) - words.begin());
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(text.substr(start, at - start)).append(to);
  }
  out.append(text.substr(start));
  return out;
}

// The 5.5.1 calendar escapes replaced by the GEDCOM 7 words; the Gregorian
// calendar is the default and needs no word.
std::string with_calendar_words(std::string_view text) {
  std::string replaced(text);
  for (const gedcom::CalendarName& name : gedcom::kCalendarNames) {
    const std::string word = name.calendar == gedcom::Calendar::Gregorian ? "" : std::string(name.word) + ' ';
    replaced = replace_all(replaced, std::string(name.escape) + ' ', word);
  }
  return replaced;
}

// Two blanks in a row, or white space other than a blank.
bool has_odd_white_space(std::string_view text) {
  bool after_space = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = base::next_code_point(text, pos);
    const bool space = base::is_unicode_space(c);
    if (space && (after_space || c != U' ')) return true;
    after_space = space;
  }
  return false;
}

// Every run of white space as one blank.
std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool after_space = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const bool space = base::is_unicode_space(base::next_code_point(text, pos));
    if (!space) out.append(text.substr(start, pos - start));
    if (space && !after_space) out += ' ';
    after_space = space;
  }
  return out;
}

// The last step: what parse_date can read is printed or upper-cased into a
// GEDCOM 7 date; anything else keeps its words as the phrase.
Gedcom7Date convert_by_parsing(std::string_view text) {
  const gedcom::GedcomDate parsed = gedcom::parse_date(text);
  if (parsed.is<gedcom::GedcomDate::Text>()) return {std::nullopt, std::string(text)};
  // GEDCOM 7 has no dual years: the date keeps the first year and the phrase
  // keeps what was written.
  if (text.find('/') != std::string_view::npos) {
    return {with_calendar_words(gedcom::format_date(gedcom::without_dual_years(parsed))), std::string(text)};
  }
  std::string upper = with_calendar_words(base::ascii_upper(text));
  if (is_valid_gedcom_date(upper)) return {std::move(upper), std::nullopt};
  return {std::nullopt, std::string(text)};
}

}  // namespace

bool is_extension_word(std::string_view word) {
  return word.size() >= 2 && word.front() == '_' && std::ranges::all_of(word.substr(1), is_tag_char);
}

bool is_month_code(std::string_view word) {
  return !word.empty() && is_upper(word.front()) && std::ranges::all_of(word.substr(1), is_tag_char);
}

bool is_plain_date(std::span<const std::string_view> words) {
  if (words.empty()) return false;
  if (is_calendar(words.front())) words = words.subspan(1);
  if (!words.empty() && (words.back() == "BCE" || is_extension_word(words.back()))) {
    words = words.first(words.size() - 1);
  }
  switch (words.size()) {
    case 1:
      return is_digits(words[0]);
    case 2:
      return is_month(words[0]) && is_digits(words[1]);
    case 3:
      return is_digits(words[0]) && is_month(words[1]) && is_digits(words[2]);
    default:
      return false;
  }
}

bool is_date_range(std::span<const std::string_view> words, std::size_t and_position) {
  if (and_position <= 1 || and_position >= words.size()) return false;
  return is_plain_date(words.subspan(1, and_position - 1)) && is_plain_date(words.subspan(and_position + 1));
}

bool is_valid_gedcom_date(std::string_view text) {
  const std::vector<std::string_view> words = split_at_blanks(text);
  if (std::ranges::any_of(words, &std::string_view::empty)) return false;
  const std::span<const std::string_view> all(words);
  const std::string_view first = words.front();
  if (first == "TO" || first == "ABT" || first == "CAL" || first == "EST" || first == "BEF" || first == "AFT") {
    return is_plain_date(all.subspan(1));
  }
  if (first == "BET") {
    const std::size_t and_position = find_word(all, "AND");
    return and_position < words.size() && is_date_range(all, and_position);
  }
  if (first == "FROM") {
    const std::size_t to_position = find_word(all, "TO");
    if (to_position == words.size()) return is_plain_date(all.subspan(1));
    if (to_position == 1) return false;
    return is_plain_date(all.subspan(1, to_position - 1)) && is_plain_date(all.subspan(to_position + 1));
  }
  return is_plain_date(all);
}

Gedcom7Date date_to_gedcom7(std::string_view value) {
  // An INT date converts its date part like any other value, but the phrase is
  // the INT's own; when INT stands inside INT, the outer phrase wins.
  std::optional<std::string> interpreted_phrase;
  const auto finish = [&interpreted_phrase](Gedcom7Date result) {
    if (interpreted_phrase) result.phrase = std::move(interpreted_phrase);
    return result;
  };
  // A loop, not recursion: a value may repeat a Gregorian escape or INT many times.
  std::string_view text = value;
  std::string collapsed;
  while (true) {
    text = trim_unicode(text);
    if (text.empty()) return finish({});
    // INT is looked at before the grammar, which would otherwise read "INT 1890"
    // as a month named INT.
    if (text.starts_with("INT ")) {
      const std::string_view rest = text.substr(4);
      std::string_view date_part = rest;
      std::string_view phrase_part;
      if (const std::size_t open = rest.find('('); open != std::string_view::npos) {
        date_part = rest.substr(0, open);
        phrase_part = rest.substr(open + 1);
        while (phrase_part.ends_with(')')) phrase_part.remove_suffix(1);
        phrase_part = trim_unicode(phrase_part);
      }
      if (!interpreted_phrase) interpreted_phrase = std::string(phrase_part.empty() ? text : phrase_part);
      text = date_part;
      continue;
    }
    if (is_valid_gedcom_date(text)) return finish({std::string(text), std::nullopt});
    // Other programs pad dates with blanks ("ABT     975"); a date that reads
    // as one is that date, written with single blanks, and needs no phrase.
    if (collapsed.empty() && has_odd_white_space(text) && !gedcom::parse_date(text).is<gedcom::GedcomDate::Text>()) {
      collapsed = collapse_white_space(text);
      text = collapsed;
      continue;
    }
    if (text.find("@#D") != std::string_view::npos) {
      std::string replaced = with_calendar_words(text);
      if (is_valid_gedcom_date(replaced)) return finish({std::move(replaced), std::nullopt});
    }
    const auto escape = std::ranges::find_if(gedcom::kCalendarNames, [text](const gedcom::CalendarName& name) {
      return text.starts_with(name.escape) && text.substr(name.escape.size()).starts_with(' ');
    });
    if (escape != gedcom::kCalendarNames.end()) {
      text.remove_prefix(escape->escape.size() + 1);
      if (escape->calendar == gedcom::Calendar::Gregorian) continue;
      // The calendar word goes in front as it stands; what follows is not checked.
      return finish({std::string(escape->word).append(" ").append(text), std::nullopt});
    }
    if (text.size() >= 2 && text.starts_with('(') && text.ends_with(')')) {
      return finish({std::nullopt, std::string(trim_unicode(text.substr(1, text.size() - 2)))});
    }
    return finish(convert_by_parsing(text));
  }
}

std::string date_to_551(std::string_view value) {
  if (!is_valid_gedcom_date(value)) return std::string(value);
  const std::vector<std::string_view> words = split_at_blanks(value);
  std::string out;
  out.reserve(value.size() + 8);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    const auto name = std::ranges::find(gedcom::kCalendarNames, words[i], &gedcom::CalendarName::word);
    const bool calendar = name != gedcom::kCalendarNames.end() && (i == 0 || opens_date(words[i - 1]));
    out += calendar ? name->escape : words[i];
  }
  return out;
}

}  // namespace virelda::store
