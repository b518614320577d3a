/*
 * Turns UTF-16 bytes into UTF-8 in one pass and stops at the first fault; the form returning an
 * optional runs the same decoder and drops the offset.
 */
#include "gedcom/utf16.hpp"

#include "base/utf8.hpp"

namespace virelda::gedcom {

std::expected<std::string, std::size_t> decode_utf16_at(std::string_view bytes, ByteOrder order) {
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return order == ByteOrder::Little ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
  };
  std::string out;
  out.reserve(units + units / 4);
  for (std::size_t i = 0; i < units; ++i) {
    char32_t cp = unit(i);
    if (cp >= 0xDC00 && cp <= 0xDFFF) return std::unexpected(2 * i);  // a low surrogate with no high one
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 == units) return std::unexpected(2 * i);
      const char32_t low = unit(i + 1);
      if (low < 0xDC00 || low > 0xDFFF) return std::unexpected(2 * i);
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    }
    base::append_utf8(out, cp);
  }
  // Tested after the loop so that an unpaired surrogate earlier in the bytes is reported first; 41
  // 00 42 gives offset 2.
  if (bytes.size() % 2 != 0) return std::unexpected(bytes.size() - 1);
  return out;
}

std::optional<std::string> decode_utf16(std::string_view bytes, ByteOrder order) {
  auto text = decode_utf16_at(bytes, order);
  if (!text) return std::nullopt;
  return std::move(*text);
}

}  // namespace virelda::gedcom
