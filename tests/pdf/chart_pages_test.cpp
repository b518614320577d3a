#include "pdf/chart_pages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/texts.hpp"
#include "places/svg_elements.hpp"

namespace virelda::pdf {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using virelda::testing::elements_where;
using virelda::testing::svg_elements;

constexpr std::string_view kBody = R"(<rect x="1" y="2" width="3" height="4"/>)";

std::vector<std::string> pages_of(const ChartDrawing& drawing, PageMode mode) {
  const auto pages = split_chart_pages(drawing, mode);
  EXPECT_TRUE(pages.has_value()) << (pages ? "" : pages.error());
  return pages ? *pages : std::vector<std::string>{};
}

std::vector<std::string> pages_of(float width, float height, PageMode mode) {
  return pages_of({.svg = std::string(kBody), .boxes = 0, .width = width, .height = height, .items = {}}, mode);
}

struct Box {
  float x;
  float y;
};

// A drawing of 44 x 16 boxes, each an item whose element names it: "b0", "b1", …
ChartDrawing boxes_at(const std::vector<Box>& boxes, float width, float height) {
  ChartDrawing drawing{.svg = "<path d=\"M0 0 H1\"/>", .boxes = 0, .width = width, .height = height, .items = {}};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::size_t begin = drawing.svg.size();
    drawing.svg += "<rect id=\"b" + std::to_string(i) + "\" x=\"" + std::to_string(boxes[i].x) + "\"/>";
    add_chart_item(drawing, begin, boxes[i].x, boxes[i].y, 44, 16);
  }
  return drawing;
}

// The page's view: x, y, width and height of its viewBox.
std::vector<float> view_of(const std::string& page) {
  const auto elements = svg_elements(page);
  EXPECT_TRUE(elements.has_value()) << page;
  std::vector<float> view;
  std::istringstream in(elements ? elements->front().attr("viewBox") : "");
  for (float v = 0; in >> v;) view.push_back(v);
  return view;
}

bool shows(const std::string& page, std::size_t box) {
  return page.find("id=\"b" + std::to_string(box) + "\"") != std::string::npos;
}

TEST(ChartPages, OnePageWhileTheDrawingStaysReadable) {
  struct Case {
    float width;
    float height;
    PageMode mode;
    std::string view;
  };
  const Case cases[] = {
      {102, 102, PageMode::Fit, "-85.5 -42 273 186"},  // a fan chart of one ring, in the middle
      {400, 250, PageMode::Fit, "0 -11.263733 400 272.52747"},
      {273, 186, PageMode::Tile, "0 0 273 186"},
      {52, 186, PageMode::Fit, "-110.5 0 273 186"},
      {313.94998F, 213.9F, PageMode::Tile, "0 0 313.94998 213.9"},  // 15 % larger still fits one page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " +
                 std::string(app::choice_text(c.mode)));
    const std::vector<std::string> pages = pages_of(c.width, c.height, c.mode);
    ASSERT_EQ(pages.size(), 1U);
    const auto elements = svg_elements(pages.front());
    ASSERT_TRUE(elements.has_value()) << pages.front();
    const auto& svg = elements->front();
    EXPECT_EQ(svg.name, "svg");
    EXPECT_EQ(svg.namespace_uri, "http://www.w3.org/2000/svg");
    EXPECT_EQ(svg.attr("font-family"), "Libertinus Serif, serif");
    EXPECT_EQ(svg.attr("viewBox"), c.view);
    EXPECT_THAT(pages.front(), HasSubstr(kBody));
  }
  EXPECT_EQ(one_chart_page({.svg = std::string(kBody), .boxes = 0, .width = 600, .height = 186, .items = {}}),
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 -111.395615 600 408.79123" width="600" )"
            R"(height="408.79123" font-family="Libertinus Serif, serif">)" +
                std::string(kBody) + "</svg>");
}

// Six rows of 30 boxes, 1900 units wide: on one page they would print 7
// times smaller, so even "fit" makes pages that print them at most 1.5 times
// smaller, cut between the boxes, and each box stands whole on one of them.
TEST(ChartPages, APageTooSmallToReadBecomesTilesCutBetweenTheBoxes) {
  std::vector<Box> grid;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 30; ++column) {
      grid.push_back({2.0F + static_cast<float>(column) * 63, 2.0F + static_cast<float>(row) * 30});
    }
  }
  const ChartDrawing drawing = boxes_at(grid, 1900, 186);
  for (const PageMode mode : {PageMode::Fit, PageMode::Tile}) {
    SCOPED_TRACE(app::choice_text(mode));
    const std::vector<std::string> pages = pages_of(drawing, mode);
    ASSERT_GT(pages.size(), 1U);
    ASSERT_LT(pages.size(), 10U);
    for (const std::string& page : pages) {
      const std::vector<float> view = view_of(page);
      ASSERT_EQ(view.size(), 4U);
      EXPECT_LE(view[2] / kPageViewWidth, kMaxChartShrink + 1e-4F);
      EXPECT_FLOAT_EQ(view[2] / kPageViewWidth, view[3] / kPageViewHeight);
      // Only the boxes that stand whole in the view, and every line.
      for (std::size_t i = 0; i < grid.size(); ++i) {
        const bool whole = grid[i].x >= view[0] && grid[i].x + 44 <= view[0] + view[2] && grid[i].y >= view[1] &&
                           grid[i].y + 16 <= view[1] + view[3];
        EXPECT_EQ(shows(page, i), whole) << i << " on " << page.substr(0, 120);
      }
      EXPECT_THAT(page, HasSubstr("<path d=\"M0 0 H1\"/>"));
    }
    for (std::size_t i = 0; i < grid.size(); ++i) {
      EXPECT_TRUE(std::ranges::any_of(pages, [&](const std::string& page) { return shows(page, i); })) << i;
    }
  }
}

// Boxes in two far corners of a large drawing: the tiles between them would
// show nothing of their own and are left out.
TEST(ChartPages, TilesWithoutABoxOfTheirOwnAreLeftOut) {
  const ChartDrawing drawing = boxes_at({{2, 2}, {2000, 1500}, {2050, 1500}}, 2100, 1520);
  const std::vector<std::string> pages = pages_of(drawing, PageMode::Tile);
  ASSERT_EQ(pages.size(), 2U);
  EXPECT_TRUE(shows(pages[0], 0));
  EXPECT_TRUE(shows(pages[1], 1));
  EXPECT_TRUE(shows(pages[1], 2));
}

// A chart far wider than high is printed as strips, several to a page, each
// strip a view of its own with its frame.
TEST(ChartPages, AWideShallowChartIsPrintedAsStripsSeveralToAPage) {
  std::vector<Box> rows;
  for (int i = 0; i < 80; ++i) {
    rows.push_back({2.0F + static_cast<float>(i) * 50, 2});
    rows.push_back({2.0F + static_cast<float>(i) * 50, 32});
  }
  const ChartDrawing drawing = boxes_at(rows, 4000, 186);
  const std::vector<std::string> pages = pages_of(drawing, PageMode::Fit);
  ASSERT_FALSE(pages.empty());
  std::size_t strips = 0;
  for (const std::string& page : pages) {
    const auto elements = svg_elements(page);
    ASSERT_TRUE(elements.has_value());
    const auto nested = elements_where(*elements, "svg");
    EXPECT_GE(nested.size(), 3U) << "the page and at least two strips";
    strips += nested.size() - 1;
    EXPECT_EQ(elements_where(*elements, "g").size(), nested.size() - 1) << "a frame for each strip";
  }
  // Each strip would have taken a page of its own, more than half of it blank.
  EXPECT_LE(pages.size() * 2, strips + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(std::ranges::any_of(pages, [&](const std::string& page) { return shows(page, i); })) << i;
  }
}

// A piece too wide for a page is cut into strips that are set like pieces:
// the pieces after it fill the page its last strips leave half empty.
TEST(ChartPages, PiecesAfterAWidePieceShareThePageOfItsLastStrips) {
  std::vector<Box> row;
  for (int i = 0; i < 20; ++i) row.push_back({2.0F + static_cast<float>(i) * 63, 2});
  const ChartDrawing wide = boxes_at(row, 1270, 20);  // five strips, six to a page
  const ChartDrawing small{.svg = R"(<rect id="small"/>)", .boxes = 0, .width = 44, .height = 16, .items = {}};
  const auto pages = pack_chart_pages({wide, small, small}, 1);
  ASSERT_TRUE(pages.has_value());
  ASSERT_EQ(pages->size(), 1U);
  const std::string& page = pages->front();
  for (std::size_t i = 0; i < row.size(); ++i) EXPECT_TRUE(shows(page, i)) << i;
  std::size_t smalls = 0;
  for (std::size_t at = 0; (at = page.find(R"(id="small")", at)) != std::string::npos; ++at) ++smalls;
  EXPECT_EQ(smalls, 2U);
  const auto elements = svg_elements(page);
  ASSERT_TRUE(elements.has_value());
  EXPECT_GE(elements_where(*elements, "g").size(), 2U) << "the strips keep their frames";
}

// The frame follows the chart, inside the same document, along the tile's view.
TEST(ChartPages, EachTileEndsWithItsDashedFrame) {
  const auto pages = pages_of(600, 186, PageMode::Tile);
  ASSERT_GE(pages.size(), 2U);
  for (const std::string& page : pages) {
    const auto elements = svg_elements(page);
    ASSERT_TRUE(elements.has_value());
    ASSERT_EQ(elements->size(), 4U);  // svg, the body's rect, g, path
    EXPECT_EQ((*elements)[1].name, "rect");
    EXPECT_EQ((*elements)[2].attr("stroke-dasharray"), "1 1");
    EXPECT_EQ((*elements)[2].attr("stroke"), "#bbb");
    std::istringstream view((*elements)[0].attr("viewBox"));
    std::string x, y, w, h;
    view >> x >> y >> w >> h;
    EXPECT_EQ((*elements)[3].attr("d"), "M" + x + " " + y + " h" + w + " v" + h + " h-" + w + " z");
    EXPECT_EQ((*elements)[3].attr("fill"), "none");
  }
}

// Tiles are bounded in number: a drawing that would pass the bound is
// refused in both modes, since on one page it would print too small to read.
TEST(ChartPages, TooManyTilesAreRefused) {
  for (const float width : {20000.0F, 1.0e30F, std::numeric_limits<float>::infinity()}) {
    const ChartDrawing drawing{.svg = "", .boxes = 0, .width = width, .height = 178 * 10 + 8, .items = {}};
    const auto tiles = split_chart_pages(drawing, PageMode::Tile);
    ASSERT_FALSE(tiles.has_value()) << width;
    EXPECT_EQ(
        tiles.error(),
        base::tr_args("De grafiek zou in tegels meer dan {max} pagina's beslaan. Kies minder generaties of één pagina.",
                      {{"max", "200"}}));
    const auto fitted = split_chart_pages(drawing, PageMode::Fit);
    ASSERT_FALSE(fitted.has_value()) << width;
    EXPECT_EQ(fitted.error(), too_many_chart_pages(PageMode::Fit));
    EXPECT_THAT(fitted.error(), HasSubstr("200"));
  }
}

}  // namespace
}  // namespace virelda::pdf
