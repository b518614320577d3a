#pragma once
// GEDCOM bytes in, line tree out. The reader knows no tags: every well-formed
// line becomes a Node. It chooses the text encoding (byte-order mark, then the
// header's CHAR or GEDC/VERS lines), decodes strictly, and records the line-end
// style so the writer can give the same bytes back.

#include <cstddef>
#include <cstdint>
#include <expected>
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

// The first line is not a GEDCOM line (also an empty file).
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
  friend bool operator==(const Undecodable&, const Undecodable&) = default;
};

using ParseError = std::variant<LevelJump, BadFirstLine, UnsupportedEncoding, Undecodable>;

// The Dutch text shown to the user, e.g.
// "regel 2: niveau 2 volgt op niveau 0, sprong te groot".
[[nodiscard]] std::string parse_error_message(const ParseError& error);

// Reads a whole GEDCOM file. Pure: safe on any thread. Lines end at CR LF, LF
// or a lone CR; `lf_only` records the style most lines use.
[[nodiscard]] std::expected<Document, ParseError> parse_gedcom(std::string_view bytes);
// The same, and the numbers (1-based) of the lines that are no GEDCOM line and
// were joined, after a line end, to the value of the line read before them.
[[nodiscard]] std::expected<Document, ParseError> parse_gedcom(std::string_view bytes,
                                                               std::vector<std::size_t>& joined_lines);
// The same, taking the bytes: when they had to be decoded, they are freed as
// soon as the decoded text exists.
[[nodiscard]] std::expected<Document, ParseError> parse_owned_gedcom(std::string&& bytes,
                                                                     std::vector<std::size_t>& joined_lines);

}  // namespace virelda::gedcom
