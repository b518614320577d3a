#include "pdf/chart_pages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

std::vector<std::string> pages_of(float width, float height, std::string_view mode) {
  const auto pages = split_chart_pages({.svg = std::string(kBody), .boxes = 0, .width = width, .height = height}, mode);
  EXPECT_TRUE(pages.has_value()) << (pages ? "" : pages.error());
  return pages ? *pages : std::vector<std::string>{};
}

TEST(ChartPages, ViewsOfOnePageAndOfTiles) {
  struct Case {
    float width;
    float height;
    std::string_view mode;
    std::vector<std::string> views;  // viewBox of each page in order
  };
  const float just_above = std::nextafter(kPageViewWidth * 1.15F, 1000.0F);
  const std::vector<Case> cases = {
      {102, 102, "fit", {"-85.5 -42 273 186"}},  // a fan chart of one ring, in the middle
      {500, 300, "fit", {"0 -20.329666 500 340.65933"}},
      {273, 186, "tile", {"0 0 273 186"}},
      {52, 186, "fit", {"-110.5 0 273 186"}},
      {600, 186, "fit", {"0 -111.395615 600 408.79123"}},
      {600, 186, "tile", {"0 0 273 186", "265 0 273 186", "530 0 273 186"}},
      {600, 186, "Tile", {"0 -111.395615 600 408.79123"}},
      {600, 186, "tiles", {"0 -111.395615 600 408.79123"}},
      {313.94998F, 213.9F, "tile", {"0 0 313.94998 213.9"}},  // 15 % larger still fits one page
      {just_above, 186, "tile", {"0 0 273 186", "265 0 273 186"}},
      {804,
       364,
       "tile",
       {"0 0 273 186", "265 0 273 186", "530 0 273 186", "795 0 273 186", "0 178 273 186", "265 178 273 186",
        "530 178 273 186", "795 178 273 186"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " + std::string(c.mode));
    std::vector<std::string> views;
    for (const std::string& page : pages_of(c.width, c.height, c.mode)) {
      const auto elements = svg_elements(page);
      ASSERT_TRUE(elements.has_value()) << page;
      const auto& svg = elements->front();
      EXPECT_EQ(svg.name, "svg");
      EXPECT_EQ(svg.namespace_uri, "http://www.w3.org/2000/svg");
      EXPECT_EQ(svg.attr("font-family"), "Libertinus Serif, serif");
      views.push_back(svg.attr("viewBox"));
      // The size is the view's, without a unit.
      const std::string view = svg.attr("viewBox");
      const std::string size = view.substr(view.find(' ', view.find(' ') + 1) + 1);
      EXPECT_EQ(svg.attr("width") + " " + svg.attr("height"), size);
      EXPECT_THAT(page, HasSubstr(kBody));
    }
    EXPECT_THAT(views, ElementsAreArray(c.views));
  }
}

// The frame follows the chart, inside the same document, along the tile's view.
TEST(ChartPages, EachTileEndsWithItsDashedFrame) {
  const auto pages = pages_of(600, 186, "tile");
  ASSERT_EQ(pages.size(), 3U);
  const auto elements = svg_elements(pages[1]);
  ASSERT_TRUE(elements.has_value());
  ASSERT_EQ(elements->size(), 4U);  // svg, the body's rect, g, path
  EXPECT_EQ((*elements)[1].name, "rect");
  EXPECT_EQ((*elements)[2].attr("stroke-dasharray"), "1 1");
  EXPECT_EQ((*elements)[2].attr("stroke"), "#bbb");
  EXPECT_EQ((*elements)[3].attr("d"), "M265 0 h273 v186 h-273 z");
  EXPECT_EQ((*elements)[3].attr("fill"), "none");
  EXPECT_EQ(elements_where(*elements, "path").size(), 1U);

  const auto one = pages_of(600, 186, "fit");
  EXPECT_EQ(one.front(), R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 -111.395615 600 408.79123" width="600" )"
                         R"(height="408.79123" font-family="Libertinus Serif, serif">)" +
                             std::string(kBody) + "</svg>");
}

// Tiles carry the whole drawing each, so their number is bounded; a drawing
// that would pass the bound is refused before any tile is made.
TEST(ChartPages, TooManyTilesAreRefused) {
  EXPECT_EQ(pages_of(265 * 20 + 8, 178 * 10 + 8, "tile").size(), 200U);
  for (const float width : {265.0F * 21 + 8, 1.0e30F, std::numeric_limits<float>::infinity()}) {
    const auto pages = split_chart_pages({.svg = "", .boxes = 0, .width = width, .height = 178 * 10 + 8}, "tile");
    ASSERT_FALSE(pages.has_value()) << width;
    EXPECT_EQ(
        pages.error(),
        base::tr_args("De grafiek zou in tegels meer dan {max} pagina's beslaan. Kies minder generaties of één pagina.",
                      {{"max", "200"}}));
  }
  // The same drawing on one page is fine.
  EXPECT_EQ(pages_of(1.0e30F, 178 * 10 + 8, "fit").size(), 1U);
}

}  // namespace
}  // namespace virelda::pdf
