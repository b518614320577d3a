#pragma once
// GEDCOM 7 is stricter about DATE values than 5.5.1: the calendar is a word in
// front of the date instead of an escape such as "@#DJULIAN@", INT no longer
// exists, and text that is no date belongs in a PHRASE line under the DATE.
// The tree keeps DATE values as they were written; this turns one into its
// GEDCOM 7 form on the way out.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace virelda::store {

struct Gedcom7Date {
  std::optional<std::string> date;    // the DATE value; none leaves the line without a value
  std::optional<std::string> phrase;  // when present, goes into a PHRASE line under the DATE

  friend bool operator==(const Gedcom7Date&, const Gedcom7Date&) = default;
};

// Never fails; an empty or blank value gives neither date nor phrase.
[[nodiscard]] Gedcom7Date date_to_gedcom7(std::string_view value);

// The GEDCOM 5.5.1 form of a GEDCOM 7 DATE value: the calendar word in front
// of a date becomes its escape ("JULIAN 12 MAR 1638" gives
// "@#DJULIAN@ 12 MAR 1638"); any other value comes back as it is.
[[nodiscard]] std::string date_to_551(std::string_view value);

// True when `text`, exactly as it stands (not trimmed), is a GEDCOM 7 date
// value: words separated by single blanks, an optional ABT/CAL/EST/BEF/AFT/TO
// in front, or BET ... AND ..., or FROM ... [TO ...], around plain dates.
[[nodiscard]] bool is_valid_gedcom_date(std::string_view text);
// `words` is a BET value split at blanks, `and_position` the index of its AND:
// true when the words between BET and AND and those after AND are plain dates.
[[nodiscard]] bool is_date_range(std::span<const std::string_view> words, std::size_t and_position);
// [calendar] [[day] month] year [epoch], day and year plain ASCII digits.
[[nodiscard]] bool is_plain_date(std::span<const std::string_view> words);
// "_" followed by at least one of A-Z, 0-9 and "_".
[[nodiscard]] bool is_extension_word(std::string_view word);
// A-Z followed by A-Z, 0-9 and "_"; any such word, not only JAN..DEC.
[[nodiscard]] bool is_month_code(std::string_view word);

}  // namespace virelda::store
