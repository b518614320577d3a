#pragma once
// The advance widths of the typesetter's built-in Libertinus Serif, regular
// and bold, in thousandths of the font size, for the characters of names and
// places in Latin script. The table itself is generated (text_width_table.cpp,
// by tools/typst/measure-widths.py).

#include <array>
#include <cstddef>
#include <cstdint>

namespace virelda::pdf {

// The code points first to last (inclusive) stand in the width arrays from
// `offset` on; the extras follow the last range, in their order.
struct WidthRange {
  char32_t first;
  char32_t last;
  std::size_t offset;
};

extern const std::array<WidthRange, 2> kWidthRanges;
extern const std::array<char32_t, 11> kWidthExtras;
extern const std::array<std::uint16_t, 538> kRegularWidths;
extern const std::array<std::uint16_t, 538> kBoldWidths;

}  // namespace virelda::pdf
