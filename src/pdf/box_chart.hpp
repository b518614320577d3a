#pragma once
// The person box of the report's box charts and the descendant box chart:
// rows of boxes by generation, each person's partners beside him or her, and
// lines down to the children, whose spans follow each other below.

#include <cstdint>
#include <string_view>

#include "pdf/chart_pages.hpp"
#include "pdf/chart_tree.hpp"

namespace virelda::pdf {

inline constexpr float kBoxHeight = 16;
inline constexpr float kBoxRowPitch = 30;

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

// The ancestor box chart of `generations` columns (at least one), the root on
// the left and each generation in a column to its right, every person centred
// in the share of the height its Kekule number gives it, with a line from each
// child's right edge to its parents' left edges. Sized by the generations
// asked for, not by those found: boxes of 52 units with photos, 44 without.
[[nodiscard]] ChartDrawing draw_ancestor_boxes(const AncestorTable& ancestors, std::uint32_t generations, bool photos);

// The descendant box chart at its natural size, at least one page view, with a
// narrow tree in the middle: boxes of 52 units with photos, 44 without.
[[nodiscard]] ChartDrawing draw_descendant_boxes(const ChartNode& root, bool photos);

}  // namespace virelda::pdf
