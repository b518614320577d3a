#include "base/fold_key.hpp"

#include <unicode/ustring.h>

#include "base/utf8.hpp"

namespace virelda::base {

namespace {

// U+00C0..U+00FF: the ASCII letter a Western European letter folds to, or 0
// for the letters that keep their shape (Æ Ð Þ æ ð þ) and the signs × and ÷.
constexpr char kLatin1Fold[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // U+00C0
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   's',  // U+00D0
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // U+00E0
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y',  // U+00F0
};

void append_if_kept(std::string& out, char32_t c) {
  if (is_letter_or_digit(c)) append_utf8(out, c);
}

// The full lower-case mapping of one character (one to three characters).
void append_lower(std::string& out, char32_t c) {
  UChar source[2];
  int32_t source_length = 0;
  U16_APPEND_UNSAFE(source, source_length, static_cast<UChar32>(c));
  UChar lower[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strToLower(lower, 8, source, source_length, "", &status);
  if (U_FAILURE(status) || length <= 0 || length > 8) {
    append_if_kept(out, c);
    return;
  }
  for (int32_t i = 0; i < length;) {
    UChar32 mapped;
    // ICU's macro mixes signed and unsigned code units inside.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
    U16_NEXT(lower, i, length, mapped);
#pragma GCC diagnostic pop
    append_if_kept(out, static_cast<char32_t>(mapped));
  }
}

}  // namespace

std::string fold_key(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      ++pos;
      if (byte >= 'A' && byte <= 'Z')
        out.push_back(static_cast<char>(byte - 'A' + 'a'));
      else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'))
        out.push_back(static_cast<char>(byte));
      continue;
    }
    const char32_t c = next_code_point(text, pos);
    if (c < 0xC0) {
      append_if_kept(out, c);
    } else if (c <= 0xFF && kLatin1Fold[c - 0xC0] != 0) {
      out.push_back(kLatin1Fold[c - 0xC0]);
    } else {
      append_lower(out, c);
    }
  }
  return out;
}

}  // namespace virelda::base
