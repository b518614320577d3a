#pragma once
// Rectangles on photos: the crop of a portrait, or where a person stands on a
// family photo. In memory a rectangle is a `_RECT` line under a media link;
// GEDCOM 7 files carry the same numbers as a CROP structure.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gedcom/node.hpp"

namespace virelda::store {

// In pixels of the full image.
struct Rect {
  std::uint32_t x = 0;  // left edge
  std::uint32_t y = 0;  // top edge
  std::uint32_t w = 0;
  std::uint32_t h = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Trimmed text of an optional "+" and decimal digits that fits in 32 bits.
[[nodiscard]] std::optional<std::uint32_t> parse_u32(std::string_view text);

// Reads "x,y,w,h". Pieces that are no number are skipped, so the text gives a
// rectangle only when exactly four numbers remain.
[[nodiscard]] std::optional<Rect> parse_rect(std::string_view text);

// The `_RECT` value: "x,y,w,h" without blanks.
[[nodiscard]] std::string format_rect(const Rect& rect);

// The first child with `tag`, its value read by `parse_u32`.
[[nodiscard]] std::optional<std::uint32_t> child_u32(std::span<const gedcom::Node> children, std::string_view tag);

void drop_rect_children(gedcom::Node& line);

// On a media link, for GEDCOM 7 output: the first `_RECT` child becomes a CROP
// line in front of the other children. A value that is no rectangle stays a
// `_RECT` line.
void write_crop(gedcom::Node& link);

// On a media link, for GEDCOM 7 input: the first CROP child becomes a `_RECT`
// line in front of the other children, but only in the exact shape `write_crop`
// makes (TOP, LEFT, HEIGHT, WIDTH, nothing more); any other CROP stays as it is.
void read_crop(gedcom::Node& link);

}  // namespace virelda::store
