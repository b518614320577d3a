/*
 * Measures text by adding up the advance of each code point, looked up in the width table or
 * estimated for characters outside it, and shortens text to a given width with the same sums. Both
 * functions work on whole code points, so a cut never splits a UTF-8 sequence.
 */
#include "pdf/text_width.hpp"

#include <algorithm>
#include <array>

#include "base/utf8.hpp"
#include "pdf/text_width_table.hpp"

namespace virelda::pdf {

namespace {

constexpr float kUnknownWidth = 750;  // a wide Latin capital
constexpr float kWideWidth = 1000;

bool is_east_asian_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool is_combining(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200C || c == 0x200D ||
         (c >= 0x2066 && c <= 0x2069);
}

// In thousandths of the font size.
float advance(char32_t c, Weight weight) {
  const auto& widths = weight == Weight::Bold ? kBoldWidths : kRegularWidths;
  for (const WidthRange& range : kWidthRanges) {
    if (c >= range.first && c <= range.last) return widths.at(range.offset + (c - range.first));
  }
  const auto* extra = std::ranges::find(kWidthExtras, c);
  if (extra != kWidthExtras.end()) {
    // The extras' widths start right behind the last range's: with an offset of 100 and 10 code
    // points in that range, the first extra stands at 100 + 9 + 1 = 110. The ranges must therefore
    // stay in the order of their offsets.
    const std::size_t after_ranges =
        kWidthRanges.back().offset + (kWidthRanges.back().last - kWidthRanges.back().first) + 1;
    return widths.at(after_ranges + static_cast<std::size_t>(extra - kWidthExtras.begin()));
  }
  // Tested only after the table, so a measured width wins over the zero.
  if (is_combining(c)) return 0;
  return is_east_asian_wide(c) ? kWideWidth : kUnknownWidth;
}

constexpr std::string_view kEllipsis = "…";
// For the rounding of float sums: a text measured to fit exactly does fit.
constexpr float kWidthSlack = 1e-3F;

}  // namespace

float text_width(std::string_view text, float size, Weight weight) {
  float sum = 0;
  for (std::size_t pos = 0; pos < text.size();) sum += advance(base::next_code_point(text, pos), weight);
  return sum * size / 1000;
}

std::string fit_text(std::string_view text, float width, float size, Weight weight) {
  if (text_width(text, size, weight) <= width + kWidthSlack) return std::string(text);
  // The ellipsis is paid for first.
  const float room = width - text_width(kEllipsis, size, weight);
  if (room < 0) return {};
  float used = 0;
  std::size_t cut = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    used += advance(base::next_code_point(text, pos), weight) * size / 1000;
    if (used > room + kWidthSlack) break;
    // `pos` already stands behind the character just counted, so `cut` ends after the last one
    // that fitted.
    cut = pos;
  }
  std::string_view kept = text.substr(0, cut);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == ',')) kept.remove_suffix(1);
  return std::string(kept) + std::string(kEllipsis);
}

}  // namespace virelda::pdf
