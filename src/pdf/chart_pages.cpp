#include "pdf/chart_pages.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <limits>
#include <optional>

#include "base/svg_text.hpp"
#include "base/texts.hpp"

namespace virelda::pdf {

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr float kStripGap = 6;     // between two strips on one page
constexpr float kStripMargin = 1;  // above and below the boxes of a strip
constexpr float kScaleStep = 0.05F;
constexpr float kPieceGap = 8;    // between two pieces on one page
constexpr float kSlack = 0.001F;  // rounding of the float sums

void append_page_start(std::string& out, float x, float y, float w, float h) {
  base::append_svg(out, "<svg xmlns=\"", kSvgNamespace, "\" viewBox=\"", x, " ", y, " ", w, " ", h, "\" width=\"", w,
                   "\" height=\"", h, "\" font-family=\"Libertinus Serif, serif\">");
}

void append_frame(std::string& out, float x, float y, float w, float h) {
  base::append_svg(out, R"(<g stroke="#bbb" stroke-width="0.2" stroke-dasharray="1 1"><path d="M)", x, " ", y, " h", w,
                   " v", h, " h-", w, R"( z" fill="none"/></g>)");
}

struct View {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  [[nodiscard]] bool holds(const ChartItem& item) const {
    return item.x >= x - kSlack && item.x + item.width <= x + width + kSlack && item.y >= y - kSlack &&
           item.y + item.height <= y + height + kSlack;
  }
};

// The views of one printed page at one scale: one tile, or strips stacked
// from the top, `strip_pitch` apart.
struct Page {
  std::vector<View> views;
};

struct Layout {
  float scale = 1;
  float strip_pitch = 0;  // 0 for tiles
  std::vector<Page> pages;

  [[nodiscard]] double cost() const {
    return static_cast<double>(pages.size()) * static_cast<double>(scale) * static_cast<double>(scale);
  }
};

struct Bounds {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// Where the items lie; the whole drawing when it lists none.
Bounds content_bounds(const ChartDrawing& drawing) {
  if (drawing.items.empty()) return {0, 0, drawing.width, drawing.height};
  Bounds out{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
             std::numeric_limits<float>::lowest()};
  for (const ChartItem& item : drawing.items) {
    out.left = std::min(out.left, item.x);
    out.top = std::min(out.top, item.y);
    out.right = std::max(out.right, item.x + item.width);
    out.bottom = std::max(out.bottom, item.y + item.height);
  }
  return out;
}

// The starts of views of `size` that cover [lo, hi] along one axis. Each view
// after the first begins where the one before it cut an item, or the overlap
// before its far edge, whichever is earlier; so every item that is not too
// large for a view stands whole in one of them. Nothing when they would be
// more than `most`.
std::optional<std::vector<float>> view_starts(const std::vector<ChartItem>& items, bool across, float lo, float hi,
                                              float size, float overlap, std::size_t most) {
  const double estimate = (static_cast<double>(hi) - lo) / (static_cast<double>(size) - overlap);
  if (!(estimate <= static_cast<double>(most))) return std::nullopt;
  std::vector<float> starts = {lo};
  while (starts.back() + size < hi - kSlack) {
    if (starts.size() > most) return std::nullopt;
    const float edge = starts.back() + size;
    float next = edge - overlap;
    for (const ChartItem& item : items) {
      const float a = across ? item.x : item.y;
      const float b = a + (across ? item.width : item.height);
      if (a < edge && b > edge && a > starts.back() + kSlack) next = std::min(next, a);
    }
    starts.push_back(next);
  }
  return starts;
}

// The first view that holds each item whole decides: a view is kept when it
// is the first for at least one item. Without items every view is kept.
std::vector<bool> owning_views(const std::vector<ChartItem>& items, const std::vector<View>& views) {
  std::vector<bool> kept(views.size(), items.empty());
  for (const ChartItem& item : items) {
    for (std::size_t i = 0; i < views.size(); ++i) {
      if (views[i].holds(item)) {
        kept[i] = true;
        break;
      }
    }
  }
  return kept;
}

std::optional<Layout> tile_layout(const ChartDrawing& drawing, const Bounds& bounds, float scale) {
  const float w = kPageViewWidth * scale;
  const float h = kPageViewHeight * scale;
  const float overlap = kTileOverlap * scale;
  auto xs = view_starts(drawing.items, true, bounds.left, bounds.right, w, overlap, kMaxChartPages);
  if (!xs) return std::nullopt;
  auto ys = view_starts(drawing.items, false, bounds.top, bounds.bottom, h, overlap, kMaxChartPages);
  if (!ys || xs->size() * ys->size() > kMaxChartPages * 4) return std::nullopt;
  std::vector<View> views;
  for (const float y : *ys) {
    for (const float x : *xs) views.push_back({x, y, w, h});
  }
  const std::vector<bool> kept = owning_views(drawing.items, views);
  Layout layout{.scale = scale, .strip_pitch = 0, .pages = {}};
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (kept[i]) layout.pages.push_back({{views[i]}});
  }
  return layout;
}

// Strips of the whole chart height, as many to a page as fit; only worth it
// when at least two do.
std::optional<Layout> strip_layout(const ChartDrawing& drawing, const Bounds& bounds, float scale) {
  const float w = kPageViewWidth * scale;
  const float h = kPageViewHeight * scale;
  const float band = bounds.bottom - bounds.top + 2 * kStripMargin;
  const float per_page = std::floor((h + kStripGap) / (band + kStripGap));
  if (!(per_page >= 2)) return std::nullopt;
  const auto stacked = static_cast<std::size_t>(std::min(per_page, 100.0F));
  auto xs =
      view_starts(drawing.items, true, bounds.left, bounds.right, w, kTileOverlap * scale, kMaxChartPages * stacked);
  if (!xs) return std::nullopt;
  std::vector<View> views;
  for (const float x : *xs) views.push_back({x, bounds.top - kStripMargin, w, band});
  const std::vector<bool> kept = owning_views(drawing.items, views);
  Layout layout{.scale = scale, .strip_pitch = band + kStripGap, .pages = {}};
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (!kept[i]) continue;
    if (layout.pages.empty() || layout.pages.back().views.size() == stacked) layout.pages.emplace_back();
    layout.pages.back().views.push_back(views[i]);
  }
  return layout;
}

// The layout with the fewest pages for their print size, from `smallest`
// down to `largest` shrink; at equal cost the larger print.
std::optional<Layout> best_layout(const ChartDrawing& drawing, float smallest = 1, float largest = kMaxChartShrink) {
  const Bounds bounds = content_bounds(drawing);
  std::optional<Layout> best;
  const auto steps = static_cast<int>(std::lround((largest - smallest) / kScaleStep));
  for (int step = 0; step <= steps; ++step) {
    const float scale = smallest + static_cast<float>(step) * kScaleStep;
    for (auto layout : {tile_layout(drawing, bounds, scale), strip_layout(drawing, bounds, scale)}) {
      if (!layout || layout->pages.empty()) continue;
      if (!best || layout->cost() < best->cost() - 1e-9) best = std::move(layout);
    }
  }
  return best;
}

// The body with only the items that `view` holds whole; the lines stay, and
// the view cuts them at its edges.
std::string body_for(const ChartDrawing& drawing, const View& view) {
  std::string out;
  std::size_t at = 0;
  for (const ChartItem& item : drawing.items) {
    out.append(drawing.svg, at, item.begin - at);
    if (view.holds(item)) out.append(drawing.svg, item.begin, item.end - item.begin);
    at = item.end;
  }
  out.append(drawing.svg, at);
  return out;
}

std::string page_text(const ChartDrawing& drawing, const Layout& layout, const Page& page) {
  std::string out;
  if (layout.strip_pitch == 0) {
    const View& view = page.views.front();
    append_page_start(out, view.x, view.y, view.width, view.height);
    out += body_for(drawing, view);
    append_frame(out, view.x, view.y, view.width, view.height);
    out += "</svg>";
    return out;
  }
  const float w = kPageViewWidth * layout.scale;
  append_page_start(out, 0, 0, w, kPageViewHeight * layout.scale);
  for (std::size_t i = 0; i < page.views.size(); ++i) {
    const View& view = page.views[i];
    base::append_svg(out, R"(<svg x="0" y=")", static_cast<float>(i) * layout.strip_pitch, R"(" width=")", view.width,
                     R"(" height=")", view.height, R"(" viewBox=")", view.x, " ", view.y, " ", view.width, " ",
                     view.height, R"(">)");
    out += body_for(drawing, view);
    append_frame(out, view.x, view.y, view.width, view.height);
    out += "</svg>";
  }
  out += "</svg>";
  return out;
}

// One strip of a drawing as a piece of its own, with its frame: a view of
// the page's width.
ChartDrawing strip_piece(const ChartDrawing& drawing, const View& view) {
  ChartDrawing strip{.svg = {}, .boxes = drawing.boxes, .width = view.width, .height = view.height, .items = {}};
  base::append_svg(strip.svg, R"(<svg width=")", view.width, R"(" height=")", view.height, R"(" viewBox=")", view.x,
                   " ", view.y, " ", view.width, " ", view.height, R"(">)");
  strip.svg += body_for(drawing, view);
  append_frame(strip.svg, view.x, view.y, view.width, view.height);
  strip.svg += "</svg>";
  return strip;
}

struct Placed {
  const ChartDrawing* piece;
  float x;
  float y;
};

// One page of whole pieces, each in a view of its own, the group centred
// across the page.
std::string packed_page(const std::vector<Placed>& placed, float scale) {
  const float w = kPageViewWidth * scale;
  float used = 0;
  for (const Placed& p : placed) used = std::max(used, p.x + p.piece->width);
  const float shift = std::max((w - used) * 0.5F, 0.0F);
  std::string out;
  append_page_start(out, 0, 0, w, kPageViewHeight * scale);
  for (const Placed& p : placed) {
    base::append_svg(out, R"(<svg x=")", p.x + shift, R"(" y=")", p.y, R"(" width=")", p.piece->width, R"(" height=")",
                     p.piece->height, R"(" viewBox="0 0 )", p.piece->width, " ", p.piece->height, R"(">)");
    out += p.piece->svg;
    out += "</svg>";
  }
  out += "</svg>";
  return out;
}

std::vector<std::string> page_texts(const ChartDrawing& drawing, const Layout& layout) {
  std::vector<std::string> out;
  out.reserve(layout.pages.size());
  for (const Page& page : layout.pages) out.push_back(page_text(drawing, layout, page));
  return out;
}

float fit_shrink(const ChartDrawing& drawing) {
  return std::max({drawing.width / kPageViewWidth, drawing.height / kPageViewHeight, 1.0F});
}

}  // namespace

void add_chart_item(ChartDrawing& drawing, std::size_t begin, float x, float y, float width, float height) {
  drawing.items.push_back(
      {.x = x, .y = y, .width = width, .height = height, .begin = begin, .end = drawing.svg.size()});
}

std::string one_chart_page(const ChartDrawing& drawing) {
  const float s = fit_shrink(drawing);
  const float vw = s * kPageViewWidth;
  const float vh = s * kPageViewHeight;
  std::string out;
  out.reserve(drawing.svg.size() + 200);
  append_page_start(out, (drawing.width - vw) * 0.5F, (drawing.height - vh) * 0.5F, vw, vh);
  out += drawing.svg;
  out += "</svg>";
  return out;
}

std::optional<std::vector<std::string>> pack_chart_pages(const std::vector<ChartDrawing>& pieces, float scale) {
  const float w = kPageViewWidth * scale;
  const float h = kPageViewHeight * scale;
  std::vector<std::string> pages;
  std::vector<Placed> placed;
  std::deque<ChartDrawing> strips;  // where `placed` points, so never moved
  float x = 0;
  float y = 0;
  float shelf = 0;
  const auto flush = [&] {
    if (!placed.empty()) pages.push_back(packed_page(placed, scale));
    placed.clear();
    x = 0;
    y = 0;
    shelf = 0;
  };
  const auto place = [&](const ChartDrawing& piece) {
    if (x > 0 && x + piece.width > w) {
      x = 0;
      y += shelf + kPieceGap;
      shelf = 0;
    }
    if (y + piece.height > h) flush();
    placed.push_back({&piece, x, y});
    x += piece.width + kPieceGap;
    shelf = std::max(shelf, piece.height);
  };
  for (const ChartDrawing& piece : pieces) {
    if (piece.width <= w && piece.height <= h) {
      place(piece);
      continue;
    }
    // Too large for a page even alone: tiles of its own, at this size, the
    // page being filled staying open for the pieces after it; or strips,
    // set like pieces, so that those after the last strips fill its page.
    const std::optional<Layout> layout = best_layout(piece, scale, scale);
    if (!layout) return std::nullopt;
    if (layout->strip_pitch == 0) {
      std::ranges::move(page_texts(piece, *layout), std::back_inserter(pages));
      continue;
    }
    for (const Page& page : layout->pages) {
      for (const View& view : page.views) place(strips.emplace_back(strip_piece(piece, view)));
    }
  }
  flush();
  return pages;
}

std::expected<std::vector<std::string>, std::string> split_chart_pages(const ChartDrawing& drawing,
                                                                       PageMode page_mode) {
  // NaN fails the comparisons and stays on one page.
  const bool one_page = page_mode == PageMode::Fit
                            ? !(fit_shrink(drawing) > kMaxChartShrink)
                            : !(drawing.width > kPageViewWidth * 1.15F || drawing.height > kPageViewHeight * 1.15F);
  if (one_page) return std::vector<std::string>{one_chart_page(drawing)};
  const std::optional<Layout> layout = best_layout(drawing);
  if (!layout || layout->pages.size() > kMaxChartPages) return std::unexpected(too_many_chart_pages(page_mode));
  return page_texts(drawing, *layout);
}

std::string too_many_chart_pages(PageMode page_mode) {
  const std::string most = std::to_string(kMaxChartPages);
  if (page_mode == PageMode::Fit) {
    return base::tr_args(
        "Op één pagina is de grafiek te klein om te lezen, en in tegels zou hij meer dan {max} pagina's beslaan. "
        "Kies minder generaties.",
        {{"max", most}});
  }
  return base::tr_args(
      "De grafiek zou in tegels meer dan {max} pagina's beslaan. Kies minder generaties of één pagina.",
      {{"max", most}});
}

}  // namespace virelda::pdf
