#pragma once
// Small UTF-8 helpers shared by the reader, the writer and the text operations.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::base {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

// Decodes the scalar value at `pos` and advances past it. A malformed sequence
// reads as U+FFFD and advances one byte, so callers can never loop forever.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// True when `text` is well-formed UTF-8 (no surrogates, no overlong forms).
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// Number of Unicode scalar values in well-formed UTF-8 text.
[[nodiscard]] std::size_t count_code_points(std::string_view text);

// The first `count` scalar values of the text (all of it when shorter), cut
// without a mark; the view points into `text`.
[[nodiscard]] std::string_view first_code_points(std::string_view text, std::size_t count);

// The scalar values of the text, as next_code_point reads them.
[[nodiscard]] std::vector<char32_t> code_points(std::string_view text);

// The Unicode White_Space property.
[[nodiscard]] bool is_unicode_space(char32_t code_point);

// The words of the text, split at runs of Unicode white space; none for a
// blank text. The views point into `text`.
[[nodiscard]] std::vector<std::string_view> split_unicode_words(std::string_view text);

// A letter (the Alphabetic property) or a number (decimal, letter-like such
// as Roman numerals, or other such as superscripts).
[[nodiscard]] bool is_letter_or_digit(char32_t code_point);

// Full Unicode case mapping (ICU, root locale): "ß" upper-cases to "SS".
[[nodiscard]] std::string to_upper(std::string_view text);
[[nodiscard]] std::string to_lower(std::string_view text);

// Canonical composition (NFC).
[[nodiscard]] std::string to_nfc(std::string_view text);

}  // namespace virelda::base
