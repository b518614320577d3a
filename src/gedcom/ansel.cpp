#include "gedcom/ansel.hpp"

#include <array>
#include <cstdint>

#include "base/utf8.hpp"

namespace virelda::gedcom {

namespace {

struct AnselByte {
  char32_t character = base::kReplacementCharacter;
  bool combining = false;
};

// Bytes 0x80..0xFF. 0xCD and 0xCE read as plain e and o, 0xFD as a second
// acute; every unlisted byte gives U+FFFD.
constexpr std::array<AnselByte, 128> make_table() {
  std::array<AnselByte, 128> t{};
  auto spacing = [&](unsigned byte, char32_t cp) { t[byte - 0x80] = {cp, false}; };
  auto mark = [&](unsigned byte, char32_t cp) { t[byte - 0x80] = {cp, true}; };
  spacing(0x8D, 0x200D), spacing(0x8E, 0x200C);
  spacing(0xA1, 0x0141), spacing(0xA2, 0x00D8), spacing(0xA3, 0x0110), spacing(0xA4, 0x00DE);
  spacing(0xA5, 0x00C6), spacing(0xA6, 0x0152), spacing(0xA7, 0x02B9), spacing(0xA8, 0x00B7);
  spacing(0xA9, 0x266D), spacing(0xAA, 0x00AE), spacing(0xAB, 0x00B1), spacing(0xAC, 0x01A0);
  spacing(0xAD, 0x01AF), spacing(0xAE, 0x02BC), spacing(0xB0, 0x02BB), spacing(0xB1, 0x0142);
  spacing(0xB2, 0x00F8), spacing(0xB3, 0x0111), spacing(0xB4, 0x00FE), spacing(0xB5, 0x00E6);
  spacing(0xB6, 0x0153), spacing(0xB7, 0x02BA), spacing(0xB8, 0x0131), spacing(0xB9, 0x00A3);
  spacing(0xBA, 0x00F0), spacing(0xBC, 0x01A1), spacing(0xBD, 0x01B0), spacing(0xBE, 0x25A1);
  spacing(0xBF, 0x25A0), spacing(0xC0, 0x00B0), spacing(0xC1, 0x2113), spacing(0xC2, 0x2117);
  spacing(0xC3, 0x00A9), spacing(0xC4, 0x266F), spacing(0xC5, 0x00BF), spacing(0xC6, 0x00A1);
  spacing(0xC7, 0x00DF), spacing(0xC8, 0x20AC), spacing(0xCD, 0x0065), spacing(0xCE, 0x006F);
  spacing(0xCF, 0x00DF);
  const char32_t marks[] = {
      0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0..E7
      0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8..EF
      0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0..F7
      0x031C, 0x032E, 0xFE22, 0xFE23,                                  // F8..FB
  };
  for (unsigned i = 0; i < std::size(marks); ++i) mark(0xE0 + i, marks[i]);
  mark(0xFD, 0x0301);
  mark(0xFE, 0x0313);
  return t;
}

constexpr std::array<AnselByte, 128> kTable = make_table();

// The length of "<level> CONC " at the start of `line` when the line goes on
// with a value, else 0. Indentation before the level is allowed, as the
// reader allows it.
std::size_t conc_opening(std::string_view line) {
  std::size_t pos = line.find_first_not_of(" \t");
  if (pos == std::string_view::npos) return 0;
  const std::size_t digits = pos;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') ++pos;
  if (pos == digits || !line.substr(pos).starts_with(" CONC ")) return 0;
  pos += 6;
  if (pos == line.size() || line[pos] == '\r' || line[pos] == '\n') return 0;
  return pos;
}

}  // namespace

std::string decode_ansel(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // ANSEL puts a mark before its letter, Unicode after it: hold marks until
  // the next character. A line end releases them, so a mark never crosses
  // it, unless a CONC line goes on with the same word.
  std::string held;
  bool any_mark = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Runs of ASCII, most of any file, are copied whole while no mark waits.
    if (held.empty()) {
      std::size_t end = i;
      while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
      out.append(bytes.substr(i, end - i));
      if (end == bytes.size()) break;
      i = end;
    }
    const char c = bytes[i];
    const auto byte = static_cast<unsigned char>(c);
    if (!held.empty() && (byte == '\r' || byte == '\n')) {
      // A CONC line goes on with the same word: a mark at the end of the line
      // before it belongs to the first letter of its value, where joining
      // the two lines puts it.
      std::size_t next = i + 1;
      if (byte == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
      if (const std::size_t opening = conc_opening(bytes.substr(next)); opening > 0) {
        out.append(bytes.substr(i, next + opening - i));
        i = next + opening - 1;
        continue;
      }
    }
    if (byte < 0x80) {
      out += c;
    } else if (const AnselByte& entry = kTable[byte - 0x80]; entry.combining) {
      base::append_utf8(held, entry.character);
      any_mark = true;
      continue;
    } else {
      base::append_utf8(out, entry.character);
    }
    if (!held.empty()) {
      // CR and LF go after the marks; every other character goes before them.
      if (byte == '\r' || byte == '\n')
        out.insert(out.size() - 1, held);
      else
        out += held;
      held.clear();
    }
  }
  out += held;
  // Without marks the text is already composed: no table entry is a
  // character that NFC changes.
  return any_mark ? base::to_nfc(out) : out;
}

}  // namespace virelda::gedcom
