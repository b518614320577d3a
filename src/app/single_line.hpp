#pragma once
// Names, dates, places and titles are single GEDCOM lines. A line break in one
// of them would be written out as a new line of the file, which the reader
// then takes for a line of its own (or refuses), and any other control
// character would be written raw into the line, so such values are refused
// where the command receives them, before anything is locked or changed. A
// note runs over several lines, kept as CONT lines, but holds no other control
// character than a tab either.

#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>

namespace virelda::app {

// One value to check, named by the argument or record field it came in.
struct SingleLineField {
  std::string_view key;  // "given", "place", "marriage_date", ...
  std::string_view value;
};

// "regeleinde niet toegestaan in {key}" when the value holds a CR or LF,
// "stuurteken niet toegestaan in {key}" when it holds another control
// character (a NUL, a tab, DEL or a C1 control).
[[nodiscard]] std::expected<void, std::string> require_single_line(std::string_view key, std::string_view value);

// The same for the first bad value, in the order given.
[[nodiscard]] std::expected<void, std::string> require_single_line(std::initializer_list<SingleLineField> fields);

// "stuurteken niet toegestaan in {key}" when a text of several lines holds a
// control character other than a tab or a line break.
[[nodiscard]] std::expected<void, std::string> require_text_lines(std::string_view key, std::string_view value);

}  // namespace virelda::app
