#pragma once
// GEDCOM bytes in, line tree out. The reader knows no tags: every well-formed
// line becomes a Node. It chooses the text encoding (byte-order mark, the
// first characters of UTF-16 without one, then the header's CHAR or GEDC/VERS
// lines, with UTF-8 recognised where an 8-bit set was declared or none),
// decodes strictly, and records the line-end style so the writer can give the
// same bytes back.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// A line more than one level deeper than the GEDCOM line before it.
struct LevelJump {
  std::size_t line = 0;  // 1-based
  std::uint8_t level = 0;
  std::uint8_t previous = 0;  // 0 when the offending line is the first one
  friend bool operator==(const LevelJump&, const LevelJump&) = default;
};

// The first line that is not blank is no GEDCOM line; line 1 for an empty
// file or one of blank lines only.
struct BadFirstLine {
  std::size_t line = 1;
  friend bool operator==(const BadFirstLine&, const BadFirstLine&) = default;
};

// The header's CHAR line names a character set the reader does not know.
struct UnsupportedEncoding {
  std::string name;  // trimmed, ASCII upper case
  friend bool operator==(const UnsupportedEncoding&, const UnsupportedEncoding&) = default;
};

// The bytes are malformed in the chosen encoding.
struct Undecodable {
  TextEncoding encoding = TextEncoding::Utf8;
  std::size_t line = 1;  // 1-based, counted as the reader counts lines
  std::size_t byte = 1;  // 1-based position of the first bad byte in its line
  friend bool operator==(const Undecodable&, const Undecodable&) = default;
};

using ParseError = std::variant<LevelJump, BadFirstLine, UnsupportedEncoding, Undecodable>;

// The Dutch text shown to the user, e.g.
// "regel 2: niveau 2 volgt op niveau 0, sprong te groot".
[[nodiscard]] std::string parse_error_message(const ParseError& error);

// What the reader did with a file that the file itself did not say, for the
// user to be told. Line numbers are 1-based.
struct ReadReport {
  // Lines that are no GEDCOM line, joined after a line end to the value of
  // the line read before them.
  std::vector<std::size_t> joined_lines;
  // GEDCOM lines that followed blanks or tabs, and the first of them.
  std::size_t indented_lines = 0;
  std::size_t first_indented_line = 0;
  // Set when the bytes were read as UTF-8 although the header declared
  // another character set: that name, trimmed and in ASCII upper case, or the
  // empty text when the header declared none.
  std::optional<std::string> utf8_not_declared;
};

// Reads a whole GEDCOM file. Pure: safe on any thread. Lines end at CR LF, LF
// or a lone CR; `lf_only` records the style most lines use.
[[nodiscard]] std::expected<Document, ParseError> parse_gedcom(std::string_view bytes);
// The same, telling what it did beyond the file's word in `report`.
[[nodiscard]] std::expected<Document, ParseError> parse_gedcom(std::string_view bytes, ReadReport& report);
// The same, taking the bytes: when they had to be decoded, they are freed as
// soon as the decoded text exists.
[[nodiscard]] std::expected<Document, ParseError> parse_owned_gedcom(std::string&& bytes, ReadReport& report);

}  // namespace virelda::gedcom
