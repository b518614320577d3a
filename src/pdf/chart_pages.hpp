#pragma once
// A chart is drawn once at its natural size and then made into printed pages:
// one page, scaled down when the drawing is too large, or tiles that each
// show a part of it, with a dashed frame along their edges. One drawing unit
// prints as about a millimetre; a page shows 273 x 186 units.
//
// Tiles may be printed somewhat smaller than the drawing when that saves many
// pages, but never so small that a name cannot be read. They are cut between
// the boxes the drawing lists, so that each box stands whole on some page; a
// tile shows only the boxes that stand whole on it, and a tile that shows no
// box of its own is left out. A wide, shallow chart is printed as strips,
// several to a page.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/report_choices.hpp"

namespace virelda::pdf {

// A piece of the drawing that a page shows whole or not at all: a person box
// with its texts, or a label. Its elements are the bytes [begin, end) of the
// drawing's body; the rectangle is where they print.
struct ChartItem {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct ChartDrawing {
  std::string svg;          // elements only, no <svg> of its own
  std::uint64_t boxes = 0;  // person boxes drawn so far: their clip-path ids
  float width = 0;
  float height = 0;
  std::vector<ChartItem> items{};  // in drawing order; the lines between them are no item
};

// Records what was appended to the body since `begin` as one item.
void add_chart_item(ChartDrawing& drawing, std::size_t begin, float x, float y, float width, float height);

inline constexpr float kPageViewWidth = 273;
inline constexpr float kPageViewHeight = 186;
inline constexpr float kTileOverlap = 8;  // at full size, both ways
// Tiles and one page alike print the drawing at most this much smaller: a
// given name of 2.4 units then still prints at 4.5 pt.
inline constexpr float kMaxChartShrink = 1.5F;
// More tiles than any printed chart needs.
inline constexpr std::size_t kMaxChartPages = 200;

// The whole drawing on one page, scaled down when it is larger than a page
// view and in the middle of it when smaller.
[[nodiscard]] std::string one_chart_page(const ChartDrawing& drawing);

// Pieces of one chart (sized to their boxes, their clip-path ids unique over
// all of them) set several to a page at `scale`, in their order, row by row;
// a piece larger than a page view at that scale gets tiles of its own, and
// the page being filled takes the pieces after it. Nothing when a piece would
// need more than kMaxChartPages tiles.
[[nodiscard]] std::optional<std::vector<std::string>> pack_chart_pages(const std::vector<ChartDrawing>& pieces,
                                                                       float scale);

// Why a chart gets no pages: its tiles would be more than kMaxChartPages, and
// in Fit one page would print it too small to read.
[[nodiscard]] std::string too_many_chart_pages(PageMode page_mode);

// Complete SVG documents in page order.
// - Tile: tiles, for a drawing more than 15 % larger than a page view in
//   either direction; refused, with a Dutch text, when they would be more
//   than kMaxChartPages.
// - Fit: one page, unless that would print the drawing more than
//   kMaxChartShrink smaller; then tiles, refused as in Tile when they would
//   be more than kMaxChartPages.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> split_chart_pages(const ChartDrawing& drawing,
                                                                                     PageMode page_mode);

}  // namespace virelda::pdf
