/*
 * Converts a photo rectangle between its comma-separated text, a Rect and a CROP structure.
 * write_crop parses the _RECT value and builds the CROP; read_crop checks for that exact shape and
 * builds the _RECT line again. Both validate before they change the link, so input they cannot
 * read leaves it untouched.
 */
#include "store/crop.hpp"

#include <array>

#include <fmt/format.h>

namespace virelda::store {

using gedcom::Node;

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  text = gedcom::trim_unicode(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit sum cannot wrap however long the text is: 4294967295
    // passes, 4294967296 does not.
    if (number > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(number);
}

std::optional<Rect> parse_rect(std::string_view text) {
  std::array<std::uint32_t, 4> numbers{};
  std::size_t found = 0;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma the length is npos, so the last piece runs to the end. "10, 20,x,30,40"
    // gives 10, 20, 30 and 40; a fifth number makes the text no rectangle.
    if (auto number = parse_u32(text.substr(0, comma))) {
      if (found == numbers.size()) return std::nullopt;
      numbers[found++] = *number;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (found != numbers.size()) return std::nullopt;
  return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string format_rect(const Rect& rect) { return fmt::format("{},{},{},{}", rect.x, rect.y, rect.w, rect.h); }

std::optional<std::uint32_t> child_u32(std::span<const Node> children, std::string_view tag) {
  for (const Node& child : children) {
    if (child.tag != tag) continue;
    // The first child with the tag decides: if it has no value the result is empty, even when a
    // later one holds a number.
    if (!child.value.has_value()) return std::nullopt;
    return parse_u32(child.value.view());
  }
  return std::nullopt;
}

void drop_rect_children(Node& line) { line.remove_children("_RECT"); }

void write_crop(Node& link) {
  const Node* rect_line = link.child("_RECT");
  if (rect_line == nullptr) return;
  const std::optional<Rect> rect = parse_rect(rect_line->value.view());
  if (!rect) return;

  Node crop(0, "CROP");
  // The order read_crop demands, y before x and height before width: "10,20,300,400" becomes TOP
  // 20, LEFT 10, HEIGHT 400, WIDTH 300.
  crop.add_child(Node(0, "TOP", std::to_string(rect->y)));
  crop.add_child(Node(0, "LEFT", std::to_string(rect->x)));
  crop.add_child(Node(0, "HEIGHT", std::to_string(rect->h)));
  crop.add_child(Node(0, "WIDTH", std::to_string(rect->w)));
  crop.level = static_cast<std::uint8_t>(link.level + 1);
  crop.fix_levels();
  drop_rect_children(link);
  link.children.insert(link.children.begin(), std::move(crop));
}

void read_crop(Node& link) {
  const Node* crop = link.child("CROP");
  if (crop == nullptr || crop->value.has_value()) return;
  // Only the order `write_crop` uses is accepted, so an unfamiliar CROP is
  // kept as written instead of being half understood.
  static constexpr std::array<std::string_view, 4> kParts = {"TOP", "LEFT", "HEIGHT", "WIDTH"};
  if (crop->children.size() != kParts.size()) return;
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    if (crop->children[i].tag != kParts[i] || !crop->children[i].children.empty()) return;
  }
  const auto y = child_u32(crop->children, "TOP");
  const auto x = child_u32(crop->children, "LEFT");
  const auto h = child_u32(crop->children, "HEIGHT");
  const auto w = child_u32(crop->children, "WIDTH");
  if (!x || !y || !w || !h) return;

  // The numbers are copied out by now; crop points into the link's children and must not be used
  // after this removal.
  link.remove_children("CROP");
  Node rect(static_cast<std::uint8_t>(link.level + 1), "_RECT", format_rect(Rect{*x, *y, *w, *h}));
  link.children.insert(link.children.begin(), std::move(rect));
}

}  // namespace virelda::store
