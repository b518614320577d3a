#pragma once
// A chart is drawn once at its natural size and then made into printed pages:
// one page, scaled down when the drawing is too large, or tiles at full size
// that overlap their neighbours, each with a dashed frame along its edge. One
// drawing unit prints as about a millimetre; a page shows 273 x 186 units.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::pdf {

struct ChartDrawing {
  std::string svg;          // elements only, no <svg> of its own
  std::uint64_t boxes = 0;  // person boxes drawn so far: their clip-path ids
  float width = 0;
  float height = 0;
};

inline constexpr float kPageViewWidth = 273;
inline constexpr float kPageViewHeight = 186;
inline constexpr float kTileStepX = 265;  // 8 units overlap both ways
inline constexpr float kTileStepY = 178;
// More tiles than any printed chart needs; each tile carries the whole body.
inline constexpr std::size_t kMaxChartPages = 200;

// The number of tile columns and rows for a drawing of that size: (size - 8)
// over the step, rounded up, at least 1; in double so that no size overflows.
struct TileGrid {
  double columns = 1;
  double rows = 1;
};
[[nodiscard]] TileGrid tile_grid(float width, float height);

// Complete SVG documents in page order. Only a page mode of exactly "tile"
// makes tiles, and only for a drawing more than 15 % larger than a page view
// in either direction. Refused, with a Dutch text, when the tiles would be
// more than kMaxChartPages.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> split_chart_pages(const ChartDrawing& drawing,
                                                                                     std::string_view page_mode);

}  // namespace virelda::pdf
