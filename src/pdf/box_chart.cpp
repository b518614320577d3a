#include "pdf/box_chart.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/svg_text.hpp"
#include "base/utf8.hpp"
#include "base/xml_escape.hpp"
#include "pdf/text_width.hpp"

namespace virelda::pdf {

namespace {

constexpr std::string_view kLine = R"(" fill="none" stroke="#888" stroke-width="0.3"/>)";
constexpr float kPhotoHeight = kBoxHeight - 2;
constexpr float kPhotoWidth = kPhotoHeight * 0.8F;
constexpr float kRailDrop = 5.5F;

constexpr float kBoxTextMargin = 1.2F;
// After the number of a person whose line goes on in a chart of its own.
constexpr std::string_view kGoesOn = " →";
constexpr float kLabelSize = 2.2F;

std::string given_with_suffix(const ChartPerson& person) {
  if (person.suffix.empty()) return person.given;
  return person.given.empty() ? person.suffix : person.given + " " + person.suffix;
}

// "∞ {date, place}" under a partner's box, cut to the room before the next
// box's label.
void write_marriage_label(ChartDrawing& drawing, std::string_view marriage, float x, float baseline, float room) {
  const std::size_t begin = drawing.svg.size();
  const std::string text = fit_text("∞ " + std::string(marriage), room - 1, kLabelSize, Weight::Regular);
  base::append_svg(drawing.svg, R"(<text x=")", x, R"(" y=")", baseline, R"(" font-size="2.2" fill="#444">)",
                   base::xml_escape(text), "</text>");
  // From the face's ascender to its descender.
  add_chart_item(drawing, begin, x, baseline - kLabelSize, text_width(text, kLabelSize, Weight::Regular),
                 kLabelSize * 1.25F);
}

std::size_t partner_count(const ChartNode& node) {
  return static_cast<std::size_t>(
      std::ranges::count_if(node.families, [](const ChartFamily& family) { return family.partner.has_value(); }));
}

}  // namespace

float chart_subtree_width(const ChartNode& node) {
  if (node.families.empty()) return 1;
  float sum = 0;
  for (const ChartFamily& family : node.families) {
    for (const ChartNode& child : family.children) sum += chart_subtree_width(child);
  }
  return std::max(static_cast<float>(partner_count(node) + 1), sum);
}

namespace {

// The left edge of the slot of the node's own box in its column span from
// `x`: the person and the partners beside him or her stand in the middle.
float person_slot(const ChartNode& node, float x, float pitch) {
  const auto p = static_cast<float>(partner_count(node));
  return (chart_subtree_width(node) * pitch - (p + 1) * pitch) * 0.5F + x;
}

}  // namespace

std::uint32_t chart_levels(const ChartNode& node) {
  std::uint32_t below = 0;
  for (const ChartFamily& family : node.families) {
    for (const ChartNode& child : family.children) below = std::max(below, chart_levels(child));
  }
  return below + 1;
}

void write_person_box(ChartDrawing& drawing, const ChartPerson& person, float x, float y, float width,
                      std::string_view label) {
  ++drawing.boxes;
  const std::size_t begin = drawing.svg.size();
  const std::string n = std::to_string(drawing.boxes);
  std::string& out = drawing.svg;
  base::append_svg(out, R"(<rect x=")", x, R"(" y=")", y, R"(" width=")", width, R"(" height=")", kBoxHeight,
                   R"(" rx="1" fill="#f7f4ee" stroke="#555" stroke-width="0.3"/>)");
  float tx = x + 1.5F;
  if (person.photo) {
    const float px = x + 1;
    const float py = y + 1;
    const auto frame = [&] {
      base::append_svg(out, R"( x=")", px, R"(" y=")", py, R"(" width=")", kPhotoWidth, R"(" height=")", kPhotoHeight,
                       "\"");
    };
    base::append_svg(out, R"(<clipPath id="c)", n, R"("><rect)");
    frame();
    base::append_svg(out, R"( rx="0.8"/></clipPath><image href=")", *person.photo, "\"");
    frame();
    base::append_svg(out, R"( preserveAspectRatio="xMidYMid slice" clip-path="url(#c)", n, R"x()"/>)x");
    tx = (x + 1.5F) + (1 + kPhotoWidth);
  }
  // Each line is cut to the box, so that a long name never runs into the next box.
  const float room = x + width - kBoxTextMargin - tx;
  const auto line = [&](std::string_view text, float size, Weight weight) {
    return base::xml_escape(fit_text(text, room, size, weight));
  };
  base::append_svg(out, R"(<text x=")", tx, R"(" y=")", y + 4, R"(" font-size="2.6" font-weight="bold">)",
                   line(base::to_upper(person.surname), 2.6F, Weight::Bold), R"(</text><text x=")", tx, R"(" y=")",
                   y + 7.5F, R"(" font-size="2.4">)", line(given_with_suffix(person), 2.4F, Weight::Regular),
                   R"(</text><text x=")", tx, R"(" y=")", y + 11, R"(" font-size="2.2" fill="#444">)",
                   line(life_years_label(person), 2.2F, Weight::Regular), R"(</text><text x=")", tx, R"(" y=")", y + 14,
                   R"(" font-size="1.8" fill="#999">)", line(label, 1.8F, Weight::Regular), "</text>");
  add_chart_item(drawing, begin, x, y, width, kBoxHeight);
}

void write_tree_chart(ChartDrawing& drawing, const ChartNode& node, float x, float pitch, float width) {
  const float y = static_cast<float>(node.depth) * kBoxRowPitch + 2;
  const float left = person_slot(node, x, pitch);
  write_person_box(drawing, node.person, left + 2, y, width,
                   node.first.empty() ? node.number : node.number + " · " + see_entry(node.first));

  float slot = left + pitch;
  for (const ChartFamily& family : node.families) {
    float drop = left + width * 0.5F + 2;
    if (family.partner) {
      write_person_box(drawing, *family.partner, slot + 2, y, width, "");
      write_marriage_label(drawing, family.marriage, slot - 1.5F, y + kBoxHeight + 3, pitch);
      base::append_svg(drawing.svg, R"(<path d="M)", slot, " ", y + 8, " H", slot + 2, kLine);
      drop = slot;
      slot += pitch;
    }

    const float x0 = x;
    float spans = 0;
    std::vector<float> line_points;
    line_points.reserve(family.children.size());
    for (const ChartNode& child : family.children) {
      const float w_c = chart_subtree_width(child);
      write_tree_chart(drawing, child, x, pitch, width);
      // Down to the middle of the child's own box, whatever partners stand
      // beside it.
      line_points.push_back(person_slot(child, x, pitch) + 2 + width * 0.5F);
      x += w_c * pitch;
      spans += w_c * pitch;
    }
    if (!line_points.empty()) {
      const float yb = y + kBoxHeight;
      const float yr = yb + kRailDrop;
      base::append_svg(drawing.svg, R"(<path d="M)", drop, " ", yb, " V", yr, kLine);
      base::append_svg(drawing.svg, R"(<path d="M)", std::min(line_points.front(), drop), " ", yr, " H",
                       std::max(line_points.back(), drop), kLine);
      for (const float cx : line_points) {
        base::append_svg(drawing.svg, R"(<path d="M)", cx, " ", yr, " V", y + kBoxRowPitch + 2, kLine);
      }
    }
    x = x0 + spans;
  }
}

ChartDrawing draw_ancestor_block(const AncestorTable& ancestors, std::uint32_t root, std::uint32_t depth, bool photos,
                                 float min_height, std::uint64_t first_box, float row_pitch) {
  const float width = photos ? 52 : 44;
  const float pitch = width + 8;
  const std::uint32_t columns = std::max<std::uint32_t>(depth, 1);
  const std::uint32_t root_generation = kekule_generation(root);
  ChartDrawing drawing;
  drawing.boxes = first_box;
  drawing.width = static_cast<float>(columns) * pitch;
  drawing.height = std::max(row_pitch * std::exp2(static_cast<float>(columns - 1)), min_height);
  // Column j of the block holds the root's ancestors j generations up, each
  // in the share of the height its place among them gives it.
  const auto column = [&](std::uint32_t n) { return kekule_generation(n) - root_generation; };
  const auto left_edge = [&](std::uint32_t n) { return static_cast<float>(column(n)) * pitch + 2; };
  const auto centre_line = [&](std::uint32_t n) {
    const std::uint32_t j = column(n);
    const float share = std::exp2(static_cast<float>(j));
    const std::uint64_t first = std::uint64_t{root} << j;
    return (static_cast<float>(n - first) + 0.5F) * drawing.height / share;
  };
  // The block's persons, column by column: the table's numbers from root x 2^j
  // to (root + 1) x 2^j.
  std::vector<std::pair<std::uint32_t, const ChartPerson*>> shown;
  for (std::uint32_t j = 0; j < columns && j + root_generation < 32; ++j) {
    const std::uint64_t from = std::uint64_t{root} << j;
    const std::uint64_t to = std::uint64_t{root + std::uint64_t{1}} << j;
    for (auto it = ancestors.lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(from, UINT32_MAX)));
         it != ancestors.end() && it->first < to && it->first >= from; ++it) {
      shown.emplace_back(it->first, &it->second);
    }
  }
  const auto has_parents = [&](std::uint32_t n) {
    return std::uint64_t{n} * 2 <= UINT32_MAX &&
           (ancestors.contains(n * 2) || (std::uint64_t{n} * 2 + 1 <= UINT32_MAX && ancestors.contains(n * 2 + 1)));
  };
  for (const auto& [n, person] : shown) {
    if (column(n) + 1 >= columns) continue;
    const float x1 = left_edge(n) + width;
    const float y1 = centre_line(n);
    for (const std::uint64_t parent : {std::uint64_t{n} * 2, std::uint64_t{n} * 2 + 1}) {
      if (parent > UINT32_MAX) break;
      const auto p = static_cast<std::uint32_t>(parent);
      if (!ancestors.contains(p)) continue;
      base::append_svg(drawing.svg, R"(<path d="M)", x1, " ", y1, " H", x1 + 4, " V", centre_line(p), " H",
                       left_edge(p), kLine);
    }
  }
  for (const auto& [n, person] : shown) {
    // A person whose ancestors go on in a chart of their own says so.
    const bool goes_on = column(n) + 1 == columns && has_parents(n);
    write_person_box(drawing, *person, left_edge(n), centre_line(n) - 8, width,
                     std::to_string(n) + (goes_on ? std::string(kGoesOn) : std::string()));
  }
  return drawing;
}

ChartDrawing draw_ancestor_boxes(const AncestorTable& ancestors, std::uint32_t generations, bool photos,
                                 float row_pitch) {
  return draw_ancestor_block(ancestors, 1, generations, photos, kPageViewHeight, 0, row_pitch);
}

ChartDrawing draw_descendant_boxes(const ChartNode& root, bool photos, bool page_sized, std::uint64_t first_box) {
  const float width = photos ? 52 : 44;
  const float pitch = width + 6;
  const float content_width = chart_subtree_width(root) * pitch + 4;
  const float content_height = kBoxRowPitch * static_cast<float>(chart_levels(root)) + 4;
  ChartDrawing drawing;
  drawing.boxes = first_box;
  drawing.width = page_sized ? std::max(content_width, kPageViewWidth) : content_width;
  drawing.height = page_sized ? std::max(content_height, kPageViewHeight) : content_height;
  write_tree_chart(drawing, root, std::max((drawing.width - content_width) * 0.5F, 0.0F), pitch, width);
  return drawing;
}

namespace {

// The scales a chart cut into pieces is tried at: full size, and smaller
// down to what still reads.
constexpr std::array<float, 3> kPieceScales = {1.0F, 1.25F, kMaxChartShrink};

bool fits(float width, float height, float scale) {
  return width <= kPageViewWidth * scale && height <= kPageViewHeight * scale;
}

bool fits(const ChartDrawing& drawing, float scale) { return fits(drawing.width, drawing.height, scale); }

// chart_subtree_width of the subtree cut after `levels` generations.
float cut_width(const ChartNode& node, std::uint32_t levels) {
  if (node.families.empty()) return 1;
  float sum = 0;
  if (levels > 1) {
    for (const ChartFamily& family : node.families) {
      for (const ChartNode& child : family.children) sum += cut_width(child, levels - 1);
    }
  }
  return std::max(static_cast<float>(partner_count(node) + 1), sum);
}

// The node's subtree down to `levels` generations, its own depth counted as
// 0. A person at the last level whose line goes on keeps partners but no
// children, says so after its number, and is noted in `goes_on`.
ChartNode cut_tree(const ChartNode& node, std::uint32_t levels, std::uint32_t top,
                   std::vector<const ChartNode*>& goes_on) {
  ChartNode copy{
      .person = node.person, .number = node.number, .families = {}, .depth = node.depth - top, .first = node.first};
  bool has_children = false;
  for (const ChartFamily& family : node.families) {
    ChartFamily kept{.xref = family.xref, .marriage = family.marriage, .children = {}, .partner = family.partner};
    has_children = has_children || !family.children.empty();
    if (levels > 1) {
      for (const ChartNode& child : family.children) kept.children.push_back(cut_tree(child, levels - 1, top, goes_on));
    }
    copy.families.push_back(std::move(kept));
  }
  if (levels <= 1 && has_children) {
    copy.number += kGoesOn;
    goes_on.push_back(&node);
  }
  return copy;
}

// The pieces of a descendant chart at `scale`, in the order of their numbers:
// from each person, as many generations as a page holds, at least two.
void descendant_pieces(const ChartNode& node, bool photos, float scale, std::vector<ChartDrawing>& pieces,
                       std::uint64_t& boxes) {
  const float pitch = (photos ? 52 : 44) + 6;
  std::uint32_t levels = std::max<std::uint32_t>(chart_levels(node), 1);
  while (levels > 2 &&
         !fits(cut_width(node, levels) * pitch + 4, kBoxRowPitch * static_cast<float>(levels) + 4, scale)) {
    --levels;
  }
  std::vector<const ChartNode*> goes_on;
  ChartDrawing piece = draw_descendant_boxes(cut_tree(node, levels, node.depth, goes_on), photos, false, boxes);
  boxes = piece.boxes;
  pieces.push_back(std::move(piece));
  for (const ChartNode* next : goes_on) descendant_pieces(*next, photos, scale, pieces, boxes);
}

// The ancestor blocks at `scale`: from the root, as many generations as a
// page holds; then, generation by generation, a block from each person at
// the last column whose line goes on, in the order of their numbers.
std::vector<ChartDrawing> ancestor_pieces(const AncestorTable& ancestors, std::uint32_t generations, bool photos,
                                          float scale) {
  const std::uint32_t total = std::max<std::uint32_t>(generations, 1);
  std::vector<ChartDrawing> pieces;
  std::uint64_t boxes = 0;
  std::vector<std::uint32_t> roots = {1};
  while (!roots.empty()) {
    std::vector<std::uint32_t> next;
    for (const std::uint32_t root : roots) {
      const std::uint32_t left = total - kekule_generation(root);
      std::uint32_t depth = left;
      const float pitch = (photos ? 52 : 44) + 8;
      while (depth > 2 && !fits(static_cast<float>(depth) * pitch,
                                kAncestorRowPitch * std::exp2(static_cast<float>(depth - 1)), scale)) {
        --depth;
      }
      ChartDrawing block = draw_ancestor_block(ancestors, root, depth, photos, 0, boxes);
      boxes = block.boxes;
      pieces.push_back(std::move(block));
      if (depth >= left) continue;
      // The persons of the last column whose parents the table holds.
      const std::uint32_t j = depth - 1;
      const std::uint64_t from = std::uint64_t{root} << j;
      const std::uint64_t to = std::uint64_t{root + std::uint64_t{1}} << j;
      for (auto it = ancestors.lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(from, UINT32_MAX)));
           it != ancestors.end() && it->first < to && it->first >= from; ++it) {
        const std::uint64_t father = std::uint64_t{it->first} * 2;
        if (father + 1 > UINT32_MAX) continue;
        if (ancestors.contains(static_cast<std::uint32_t>(father)) ||
            ancestors.contains(static_cast<std::uint32_t>(father + 1))) {
          next.push_back(it->first);
        }
      }
    }
    roots = std::move(next);
  }
  return pieces;
}

// Of the ways to print the pieces, the one with the fewest pages for their
// print size; at equal cost the larger print.
template <class Pieces>
std::expected<BoxChartPages, std::string> printed_pieces(PageMode page_mode, Pieces&& pieces_at) {
  const bool full_size = page_mode == PageMode::Tile;
  std::optional<BoxChartPages> best;
  double best_cost = 0;
  for (const float scale : kPieceScales) {
    if (full_size && scale > 1) break;
    const std::vector<ChartDrawing> pieces = pieces_at(scale);
    std::optional<std::vector<std::string>> pages = pack_chart_pages(pieces, scale);
    if (!pages || pages->size() > kMaxChartPages) continue;
    const double cost = static_cast<double>(pages->size()) * scale * scale;
    if (!best || cost < best_cost - 1e-9) {
      best = BoxChartPages{.pages = std::move(*pages), .pieces = pieces.size()};
      best_cost = cost;
    }
  }
  if (!best) return std::unexpected(too_many_chart_pages(page_mode));
  return std::move(*best);
}

std::expected<BoxChartPages, std::string> whole_chart(const ChartDrawing& drawing, PageMode page_mode) {
  auto pages = split_chart_pages(drawing, page_mode);
  if (!pages) return std::unexpected(std::move(pages.error()));
  return BoxChartPages{.pages = std::move(*pages), .pieces = 1};
}

// The whole chart on one page while it reads there, and in Tile while it is
// at most 15 % larger than a page.
bool stays_whole(const ChartDrawing& drawing, PageMode page_mode) {
  if (page_mode == PageMode::Tile) return fits(drawing, 1.15F);
  return fits(drawing, kMaxChartShrink);
}

}  // namespace

std::expected<BoxChartPages, std::string> descendant_chart_pages(const ChartNode& root, bool photos,
                                                                 PageMode page_mode) {
  const ChartDrawing whole = draw_descendant_boxes(root, photos);
  if (stays_whole(whole, page_mode)) return whole_chart(whole, page_mode);
  return printed_pieces(page_mode, [&](float scale) {
    std::vector<ChartDrawing> pieces;
    std::uint64_t boxes = 0;
    descendant_pieces(root, photos, scale, pieces, boxes);
    return pieces;
  });
}

std::expected<BoxChartPages, std::string> ancestor_chart_pages(const AncestorTable& ancestors,
                                                               std::uint32_t generations, bool photos,
                                                               PageMode page_mode) {
  const ChartDrawing whole = draw_ancestor_boxes(ancestors, generations, photos);
  if (stays_whole(whole, page_mode)) return whole_chart(whole, page_mode);
  // Fit asks for one page: with the last column's boxes closer together a
  // chart a little too high for it still reads there.
  if (page_mode == PageMode::Fit) {
    const ChartDrawing close = draw_ancestor_boxes(ancestors, generations, photos, kCloseAncestorRowPitch);
    if (stays_whole(close, page_mode)) return whole_chart(close, page_mode);
  }
  return printed_pieces(page_mode, [&](float scale) { return ancestor_pieces(ancestors, generations, photos, scale); });
}

}  // namespace virelda::pdf
