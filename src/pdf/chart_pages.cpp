#include "pdf/chart_pages.hpp"

#include <algorithm>
#include <cmath>

#include "base/texts.hpp"
#include "pdf/svg_append.hpp"

namespace virelda::pdf {

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr float kTileOverlap = kPageViewWidth - kTileStepX;

void append_page_start(std::string& out, float x, float y, float w, float h) {
  append_svg(out, "<svg xmlns=\"", kSvgNamespace, "\" viewBox=\"", x, " ", y, " ", w, " ", h, "\" width=\"", w,
             "\" height=\"", h, "\" font-family=\"Libertinus Serif, serif\">");
}

std::string one_page(const ChartDrawing& drawing) {
  const float s = std::max({drawing.width / kPageViewWidth, drawing.height / kPageViewHeight, 1.0F});
  const float vw = s * kPageViewWidth;
  const float vh = s * kPageViewHeight;
  std::string out;
  out.reserve(drawing.svg.size() + 200);
  append_page_start(out, (drawing.width - vw) * 0.5F, (drawing.height - vh) * 0.5F, vw, vh);
  out += drawing.svg;
  out += "</svg>";
  return out;
}

// The body holds no </svg>, so the frame goes straight before the closing tag.
std::string tile(const ChartDrawing& drawing, float tx, float ty) {
  std::string out;
  out.reserve(drawing.svg.size() + 400);
  append_page_start(out, tx, ty, kPageViewWidth, kPageViewHeight);
  out += drawing.svg;
  append_svg(out, R"(<g stroke="#bbb" stroke-width="0.2" stroke-dasharray="1 1"><path d="M)", tx, " ", ty, " h",
             kPageViewWidth, " v", kPageViewHeight, " h-", kPageViewWidth, R"( z" fill="none"/></g></svg>)");
  return out;
}

double tile_count(float size, float step) {
  const double count = std::ceil((static_cast<double>(size) - kTileOverlap) / step);
  // NaN fails both comparisons and counts as one tile, like a negative size.
  return count >= 1 ? count : 1;
}

}  // namespace

TileGrid tile_grid(float width, float height) {
  return {.columns = tile_count(width, kTileStepX), .rows = tile_count(height, kTileStepY)};
}

std::expected<std::vector<std::string>, std::string> split_chart_pages(const ChartDrawing& drawing,
                                                                       std::string_view page_mode) {
  const bool tiles =
      page_mode == "tile" && (drawing.width > kPageViewWidth * 1.15F || drawing.height > kPageViewHeight * 1.15F);
  if (!tiles) return std::vector<std::string>{one_page(drawing)};

  const TileGrid grid = tile_grid(drawing.width, drawing.height);
  const double pages = grid.columns * grid.rows;
  // NaN fails the comparison as well.
  if (!(pages <= static_cast<double>(kMaxChartPages))) {
    return std::unexpected(
        base::tr_args("De grafiek zou in tegels meer dan {max} pagina's beslaan. Kies minder generaties of één pagina.",
                      {{"max", std::to_string(kMaxChartPages)}}));
  }
  const auto columns = static_cast<std::size_t>(grid.columns);
  const auto rows = static_cast<std::size_t>(grid.rows);
  std::vector<std::string> out;
  out.reserve(columns * rows);
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      out.push_back(tile(drawing, static_cast<float>(j) * kTileStepX, static_cast<float>(i) * kTileStepY));
    }
  }
  return out;
}

}  // namespace virelda::pdf
