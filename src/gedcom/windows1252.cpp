/*
 * Converts between windows-1252 bytes and UTF-8, with one table serving both directions. Decoding
 * copies stretches of ASCII whole and converts the other bytes one at a time. Encoding goes
 * character by character and writes a decimal reference for what has no byte. Decoding leaves such
 * references as plain text, so that step is not reversed.
 */
#include "gedcom/windows1252.hpp"

#include <array>
#include <charconv>
#include <cstdint>

#include "base/utf8.hpp"

namespace virelda::gedcom {

namespace {

// Bytes 0x80..0x9F; 0xA0..0xFF map to the code point of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t code_point_of(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

// The byte for `cp`, or -1 when the code page lacks it.
int byte_of(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // U+20AC sits at index 0 and gives 0x80, while U+0080 is not in the table and ends at -1.
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

}  // namespace

void decode_windows1252(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size() + bytes.size() / 8);
  std::size_t run = 0;  // start of the pending run of ASCII bytes
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) continue;
    out.append(bytes.data() + run, i - run);
    base::append_utf8(out, code_point_of(byte));
    // For 61 80 62, the pass at i = 1 writes "a" and the euro sign, and run = 2 leaves "b" to the
    // append after the loop.
    run = i + 1;
  }
  out.append(bytes.data() + run, bytes.size() - run);
}

std::string encode_windows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++pos;
      continue;
    }
    // The call has to move pos past the character, since nothing else in this branch does.
    const char32_t cp = base::next_code_point(utf8, pos);
    const int byte = byte_of(cp);
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(cp)).ptr;
      out += "&#";
      out.append(digits, end);
      out += ';';
    }
  }
  return out;
}

}  // namespace virelda::gedcom
