#pragma once
// The person box of the report's box charts and the descendant box chart:
// rows of boxes by generation, each person's partners beside him or her, and
// lines down to the children, whose spans follow each other below.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/chart_pages.hpp"
#include "pdf/chart_tree.hpp"

namespace virelda::pdf {

inline constexpr float kBoxHeight = 16;
inline constexpr float kBoxRowPitch = 30;
// How far apart the boxes of an ancestor chart's last column stand, and how
// close they may come where that keeps the chart on one readable page: five
// generations, sixteen boxes a column, then still fit.
inline constexpr float kAncestorRowPitch = 19;
inline constexpr float kCloseAncestorRowPitch = 17;

// Box columns the node's subtree needs: 1 without families, else the larger
// of its partners + 1 and the sum of its children's widths.
[[nodiscard]] float chart_subtree_width(const ChartNode& node);
// Generation levels of the subtree, its own included.
[[nodiscard]] std::uint32_t chart_levels(const ChartNode& node);

// One box of 16 units high with its top-left corner at (x, y): the photo when
// there is one, then the surname upper-cased, the given names, the years and
// the label. Raises the drawing's box count, which names the photo's clip path.
void write_person_box(ChartDrawing& drawing, const ChartPerson& person, float x, float y, float width,
                      std::string_view label);

// The node's whole subtree; `x` is the left edge of its column span.
void write_tree_chart(ChartDrawing& drawing, const ChartNode& node, float x, float pitch, float width);

// The ancestor box chart of the person with Kekule number `root` over `depth`
// columns (at least one), the root on the left and each generation in a
// column to its right, every person centred in the share of the height his or
// her place among them gives, with a line from each child's right edge to its
// parents' left edges. Sized by the generations asked for, not by those
// found, and at least `min_height` high: boxes of 52 units with photos, 44
// without, those of the last column `row_pitch` apart. A person of the last
// column whose parents the table holds has "→" after his or her number. The
// clip-path ids go on from `first_box`.
[[nodiscard]] ChartDrawing draw_ancestor_block(const AncestorTable& ancestors, std::uint32_t root, std::uint32_t depth,
                                               bool photos, float min_height, std::uint64_t first_box,
                                               float row_pitch = kAncestorRowPitch);
// The whole chart of `generations` columns from the root, at least a page
// view high.
[[nodiscard]] ChartDrawing draw_ancestor_boxes(const AncestorTable& ancestors, std::uint32_t generations, bool photos,
                                               float row_pitch = kAncestorRowPitch);

// The descendant box chart at its natural size, with `page_sized` at least
// one page view, with a narrow tree in the middle: boxes of 52 units with
// photos, 44 without. The clip-path ids go on from `first_box`.
[[nodiscard]] ChartDrawing draw_descendant_boxes(const ChartNode& root, bool photos, bool page_sized = true,
                                                 std::uint64_t first_box = 0);

// A box chart as printed pages, and the number of charts it was cut into
// along its lines: 1 for a chart printed whole, on one page or in tiles.
struct BoxChartPages {
  std::vector<std::string> pages;
  std::size_t pieces = 1;
};

// The box charts as printed pages. A chart that reads on one page stays whole
// (`split_chart_pages` with the page mode; in Tile up to 15 % larger than a
// page; in Fit a kwartierstaat also with its last column's boxes closer). A
// larger one is cut along its lines: a chart from the root as many
// generations deep as a page holds and, for each person at its edge whose
// line goes on ("→" after the number), a chart from that person on, and so
// on; these are set several to a page where they fit. Tile prints them at
// full size, Fit up to kMaxChartShrink smaller where that saves pages. More
// than kMaxChartPages pages are refused in both (too_many_chart_pages): one
// page would print the chart too small to read.
[[nodiscard]] std::expected<BoxChartPages, std::string> descendant_chart_pages(const ChartNode& root, bool photos,
                                                                               PageMode page_mode);
[[nodiscard]] std::expected<BoxChartPages, std::string> ancestor_chart_pages(const AncestorTable& ancestors,
                                                                             std::uint32_t generations, bool photos,
                                                                             PageMode page_mode);

}  // namespace virelda::pdf
