/*
 * Checks how a set of life events becomes a printed SVG map: the view fitted around the points,
 * the outlines written as path data, and the finished page with its names, title, legend and list
 * of unplaced texts. Most page tests fill a MapPointsResult, and GeoLayers where outlines matter,
 * render them to one string, parse it back into elements and pick those by tag and attribute, so
 * fill colours and font sizes serve as the keys that tell one kind of text from another. The raw
 * string is searched only for what parsing hides, such as escapes. The language is a process-wide
 * flag that starts as English; a test that switches it must switch it back.
 */
#include "places/report_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/texts.hpp"
#include "places/map_test_points.hpp"
#include "places/svg_elements.hpp"

namespace virelda::places {
namespace {

using testing::elements_where;
using testing::map_point;
using testing::svg_elements;
using testing::SvgElement;
using Ring = std::vector<std::pair<float, float>>;

// A region whose single ring is its bounding box, with a label point written
// latitude first.
GeoRegion box_region(std::string name, float west, float south, float east, float north, float label_lat,
                     float label_lon) {
  GeoRegion region;
  region.name = std::move(name);
  // Ring corners are (longitude, latitude), the other way round from the label point below. The
  // first corner is not repeated at the end, as ring_path closes a ring with Z.
  region.rings = {{{west, south}, {east, south}, {east, north}, {west, north}}};
  region.label = {label_lat, label_lon};
  region.bbox = {west, south, east, north};
  return region;
}

// EXPECT is used because ASSERT can't return from a function with a result. Broken SVG therefore
// gives an empty list and the test goes on, so a caller should check the size before it indexes.
std::vector<SvgElement> parsed(const std::string& svg) {
  auto elements = svg_elements(svg);
  EXPECT_TRUE(elements.has_value()) << "not well-formed: " << svg;
  return elements.value_or(std::vector<SvgElement>{});
}

std::vector<std::string> texts_of(const std::vector<SvgElement>& elements) {
  std::vector<std::string> texts;
  for (const SvgElement& element : elements) texts.push_back(element.text);
  return texts;
}

// The view is the points' box widened by a quarter, at least 0.7 degrees high, then enlarged in
// one direction to fill 217 by 186. For the single point, 186 / 0.7 gives scale 265.714, north is
// 52.37 + 0.35, and half the width, 217 / (265.714 x 0.61056) / 2 = 0.669, taken from 4.89 gives
// west 4.2212.
TEST(MapProjection, FitsThePointsToTheMapArea) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> points;  // (lat, lon)
    float west, north, scale, lon_factor;
  };
  // For the east to west case, 10 degrees become 12.5, so west is 2 - 1.25 and the scale is 217 /
  // (12.5 x 0.64279) = 27.007. The longitude factor is the cosine of the middle latitude, but no
  // less than 0.2: at 85 degrees the cosine would be 0.087.
  const Case cases[] = {
      {"no points: the Low Countries, heightened", {}, 2.0125f, 51.87754f, 70.05429f, 0.6354046f},
      {"one point: 0.7 degrees high, widened", {{52.37f, 4.89f}}, 4.221215f, 52.72f, 265.71429f, 0.61056f},
      {"spread east to west: heightened", {{50, 2}, {50, 12}}, 0.75f, 53.443505f, 27.007365f, 0.6427876f},
      {"far north: a degree of longitude stays 0.2", {{85, 10}}, 7.958333f, 85.35f, 265.71429f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MapPoint> points;
    for (const auto& [lat, lon] : c.points) points.push_back(map_point("@I1@", "geboorte", "P", lat, lon));
    const MapProjection p = map_projection(points);
    EXPECT_NEAR(p.west, c.west, 1e-4);
    EXPECT_NEAR(p.north, c.north, 1e-4);
    // The scale runs into the hundreds, so it gets a wider margin than the degrees.
    EXPECT_NEAR(p.scale, c.scale, 1e-2);
    EXPECT_NEAR(p.lon_factor, c.lon_factor, 1e-5);
  }
}

// The distance is measured from the last point written, not from the last point read. In the
// second case 0.14 to 0.2 is only 0.06, yet 0.2 is written because it lies 0.2 from the start;
// 0.25 is then too close to 0.2.
TEST(RingPath, WritesTwoDecimalsAndThinsPointsCloserThanAFifteenth) {
  const MapProjection projection{0, 100, 1, 1};  // x = longitude, y = 100 - latitude
  struct Case {
    const char* what;
    std::vector<Ring> rings;  // (lon, lat)
    const char* expected;
  };
  // A ring's first point is written whatever came before it: 5.05 follows 5.00 in the fourth case.
  // A ring without positions still writes its Z.
  const Case cases[] = {
      {"M then L", {{{12.3f, 54.9f}, {13.05f, 54.1f}}}, "M12.30 45.10L13.05 45.90Z"},
      {"close points left out, Z also after a left-out last point",
       {{{0, 100}, {0.1f, 99.9f}, {0.14f, 100.1f}, {0.2f, 100}, {0.25f, 100}}},
       "M0.00 0.00L0.20 0.00Z"},
      {"0.15 apart in one direction is written", {{{0, 100}, {0.15f, 100}}}, "M0.00 0.00L0.15 0.00Z"},
      {"each ring starts anew, also close to the last point",
       {{{0, 100}, {5, 100}}, {{5.05f, 100}, {5.1f, 100}, {6, 95}}},
       "M0.00 0.00L5.00 0.00ZM5.05 0.00L6.00 5.00Z"},
      {"a ring without positions", {{}, {{1, 99}}}, "ZM1.00 1.00Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ring_path(projection, c.rings), c.expected);
  }
}

// Without layers and points the page still has its sea, frame, heading, title, count and sources.
TEST(RenderMapSvg, WritesTheWholePageOnOneLine) {
  MapPointsResult result;
  result.persons = 3;
  const std::string svg = render_map_svg(nullptr, result, "Familie Jansen");
  EXPECT_EQ(svg.find('\n'), std::string::npos);
  // The map takes the left 217 of the 273 units and the legend the rest. The frame comes after the
  // clipped group, since clipping would cut off the outer half of its stroke.
  EXPECT_TRUE(svg.starts_with(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 273 186" width="273" height="186" font-family="Libertinus Serif, serif"><defs><clipPath id="m"><rect x="0" y="0" width="217" height="186"/></clipPath></defs><g clip-path="url(#m)"><rect x="0" y="0" width="217" height="186" fill="#e8f0f7"/></g><rect x="0" y="0" width="217" height="186" fill="none" stroke="#9a8f7a" stroke-width="0.3"/>)svg"))
      << svg;
  EXPECT_TRUE(svg.ends_with("</svg>"));

  const auto elements = parsed(svg);
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements[0].name, "svg");
  EXPECT_EQ(elements[0].namespace_uri, "http://www.w3.org/2000/svg");
  const auto texts = elements_where(elements, "text");
  EXPECT_EQ(texts_of(texts), (std::vector<std::string>{"Map", "Familie Jansen", "3 people · 0 points",
                                                       "Map: Natural Earth · places: GeoNames"}));
  EXPECT_EQ(texts[1].attr("y"), "10.5");
  EXPECT_EQ(texts[2].attr("y"), "13.9");
  EXPECT_EQ(texts[3].attr("y"), "184.0");
  EXPECT_TRUE(elements_where(elements, "circle").empty());  // no phase rows without points
}

TEST(RenderMapSvg, WritesItsHeadingAndSourcesInTheDocumentsLanguage) {
  // Each call renders anew, so the language set at that moment applies. The heading is the first
  // text on the page and the sources line the last.
  const auto heading_and_sources = [] {
    const auto texts = elements_where(parsed(render_map_svg(nullptr, MapPointsResult{}, "")), "text");
    return std::vector<std::string>{texts.front().text, texts.back().text};
  };
  EXPECT_EQ(heading_and_sources(), (std::vector<std::string>{"Map", "Map: Natural Earth · places: GeoNames"}));
  base::DUTCH.store(true);
  EXPECT_EQ(heading_and_sources(), (std::vector<std::string>{"Kaart", "Kaart: Natural Earth · plaatsen: GeoNames"}));
  // The flag outlives the test, and later tests expect English texts. The checks above are
  // EXPECTs, which do not return early, so this line is reached even when one fails.
  base::DUTCH.store(false);
}

// With no points the view is the default one, about 2.01 to 6.89 east and 49.22 to 51.88 north,
// 2.655 degrees high. That is narrow enough to name regions instead of countries.
TEST(RenderMapSvg, DrawsTheOutlinesInViewAndNamesTheRegionsOfANarrowMap) {
  GeoLayers layers;
  layers.countries = {box_region("Belgium", 2.5f, 49.5f, 6.4f, 51.5f, 50.8f, 4.6f),
                      box_region("Faraway", 20, 40, 25, 45, 42, 22)};
  // Only the first region meets every condition for a name. The second has its label at 53, above
  // the top edge, and the fourth has no name. The first four touch the view and are outlined all
  // the same; the last lies outside it.
  layers.admin1 = {
      box_region("Holland <Noord> & Zee", 4, 51, 5, 52.5f, 51.5f, 4.5f),
      box_region("Label outside", 3, 51, 4, 53, 53, 3.5f),
      box_region("Tiny", 3, 50, 3.1f, 50.1f, 50.05f, 3.05f),  // diagonal 0.14 < 0.12 * 2.655
      box_region("", 5, 50, 6, 51, 50.5f, 5.5f),
      box_region("Far", 20, 40, 25, 45, 42, 22),
  };
  const std::string svg = render_map_svg(&layers, MapPointsResult{}, "");
  const auto elements = parsed(svg);

  EXPECT_EQ(elements_where(elements, "path", "fill", "#f4efe4").size(), 1u);
  EXPECT_EQ(elements_where(elements, "path", "stroke-dasharray", "0.8 0.8").size(), 4u);
  const auto names = elements_where(elements, "text", "font-style", "italic");
  ASSERT_EQ(texts_of(names), (std::vector<std::string>{"Holland <Noord> & Zee"}));
  // Parsing turns the escapes back into characters, so only the raw string shows that they were
  // written.
  EXPECT_NE(svg.find(">Holland &lt;Noord&gt; &amp; Zee</text>"), std::string::npos);
  EXPECT_EQ(names[0].attr("font-size"), "2.6");
  EXPECT_EQ(names[0].attr("text-anchor"), "middle");
  // At the label point: (4.5 - 2.0125) x 0.6354 x 70.054 and (51.8775 - 51.5) x 70.054.
  EXPECT_NEAR(std::stof(names[0].attr("x")), 110.7, 0.1);
  EXPECT_NEAR(std::stof(names[0].attr("y")), 26.4, 0.1);
  EXPECT_EQ(elements_where(elements, "text", "font-weight", "bold").size(), 1u);  // the heading only
}

TEST(RenderMapSvg, AMapEightDegreesHighNamesCountriesNotRegions) {
  // 0 to 6.4 degrees widened by a quarter is exactly 8 degrees of latitude.
  const std::vector<MapPoint> points = {map_point("@I1@", "geboorte", "A", 0, 10),
                                        map_point("@I1@", "overleden", "B", 6.4f, 10)};
  // The comparison is exact because the test is about the limit itself: a view a rounding error
  // lower could name regions instead, and the checks below would then say nothing about 8 degrees.
  ASSERT_EQ(map_projection(points).scale, 186.0f / 8.0f);
  GeoLayers layers;
  // The second country measures 0.5 by 0.5 degrees, a diagonal of 0.71, which is less than 0.12 x
  // 8 = 0.96.
  layers.countries = {box_region("Land & Zee", 8, 0, 12, 6, 3, 10), box_region("Small", 9, 1, 9.5f, 1.5f, 1.2f, 9.2f)};
  layers.admin1 = {box_region("Provincie", 8, 0, 12, 6, 3, 10)};
  MapPointsResult result;
  result.points = points;
  const auto elements = parsed(render_map_svg(&layers, result, ""));
  const auto names = elements_where(elements, "text", "fill", "#6b5d45");
  ASSERT_EQ(texts_of(names), (std::vector<std::string>{"Land & Zee"}));  // "Small" is under 0.96 degrees across
  EXPECT_EQ(names[0].attr("font-size"), "3.2");
  EXPECT_EQ(names[0].attr("font-weight"), "bold");
  EXPECT_EQ(names[0].attr("letter-spacing"), "0.2");
  EXPECT_TRUE(elements_where(elements, "text", "font-style", "italic").empty());
  EXPECT_EQ(elements_where(elements, "path", "stroke-dasharray", "0.8 0.8").size(), 1u);  // still outlined
}

// Country names in the language the user works in: Dutch where the layer
// gives one.
TEST(RenderMapSvg, NamesTheCountriesInDutchInDutch) {
  const std::vector<MapPoint> points = {map_point("@I1@", "geboorte", "A", 0, 10),
                                        map_point("@I1@", "overleden", "B", 6.4f, 10)};
  GeoLayers layers;
  // Both boxes lie in view here. Only the first gets a Dutch name below; the second shows that a
  // country without one keeps its ordinary name.
  layers.countries = {box_region("Netherlands", 8, 0, 12, 6, 3, 10), box_region("Faraway", 9, 1, 12, 6, 4, 11)};
  layers.countries[0].name_nl = "Nederland";
  MapPointsResult result;
  result.points = points;
  const auto names = [&] {
    return texts_of(elements_where(parsed(render_map_svg(&layers, result, "")), "text", "fill", "#6b5d45"));
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Netherlands", "Faraway"}));
  base::DUTCH.store(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"Nederland", "Faraway"}));
  // Back to English for the tests that run after this one in the same process.
  base::DUTCH.store(false);
}

// The blank between words is not counted: 15 + 15 letters stay together, 15 + 16 do not. A longer
// word gets its own line and is never split, a run of blanks becomes one, and a title of blanks
// alone gives no line.
TEST(RenderMapSvg, WrapsTheTitleAtThirtyCharacters) {
  struct Case {
    const char* title;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Familie Jansen", {"Familie Jansen"}},
      {"", {}},
      {" \t\n ", {}},
      {"aaaaaaaaaaaaaaa bbbbbbbbbbbbbbb", {"aaaaaaaaaaaaaaa bbbbbbbbbbbbbbb"}},  // 15 + 15 is not over 30
      {"aaaaaaaaaaaaaaa bbbbbbbbbbbbbbbb", {"aaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb"}},
      {"Abcdefghijklmnopqrstuvwxyzabcde en", {"Abcdefghijklmnopqrstuvwxyzabcde", "en"}},     // 31, unbroken
      {"ééééééééééééééé  \t  ééééééééééééééé x", {"ééééééééééééééé ééééééééééééééé", "x"}},  // characters, not bytes
      {"De <Jong> & zonen", {"De <Jong> & zonen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const auto elements = parsed(render_map_svg(nullptr, MapPointsResult{}, c.title));
    // This fill belongs to the title lines alone, which keeps the heading, count and sources out
    // of the comparison.
    const auto lines = elements_where(elements, "text", "fill", "#444");
    EXPECT_EQ(texts_of(lines), c.lines);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].attr("y"), i == 0 ? "10.5" : "13.9");
  }
}

// Rows follow the order of the phases in life, not of the points, and a phase without points gets
// no row. "Youth" with a capital is not a known phase: it counts among the 5 points but has no
// row. Points at the same spot are each counted.
TEST(RenderMapSvg, CountsPointsByPhaseInTheLegend) {
  MapPointsResult result;
  result.persons = 7;
  result.points = {map_point("@I1@", "overleden", "A", 51, 4), map_point("@I1@", "geboorte", "B", 51, 4),
                   map_point("@I2@", "Youth", "C", 51, 4), map_point("@I2@", "adult", "D", 51, 4),
                   map_point("@I3@", "geboorte", "E", 51, 4)};
  const auto elements = parsed(render_map_svg(nullptr, result, ""));
  const auto counts = elements_where(elements, "text", "fill", "#666");
  ASSERT_EQ(texts_of(counts), (std::vector<std::string>{"7 people · 5 points"}));
  EXPECT_EQ(counts[0].attr("y"), "10.5");

  const auto rows = elements_where(elements, "text", "font-size", "2.8");
  EXPECT_EQ(texts_of(rows), (std::vector<std::string>{"Birth (2)", "Adult (1)", "Death (1)"}));
  // The radius picks out the legend's dots: three are expected although the map has five points.
  const auto dots = elements_where(elements, "circle", "r", "1.6");
  ASSERT_EQ(dots.size(), 3u);
  const char* const colours[] = {"#2a7de1", "#e2a100", "#555555"};
  const char* const baselines[] = {"18.5", "23.5", "28.5"};
  // Each dot is centred 1 above its row's baseline, and rows are 5 apart.
  const char* const centres[] = {"17.5", "22.5", "27.5"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dots[i].attr("fill"), colours[i]);
    EXPECT_EQ(dots[i].attr("cx"), "222.8");
    EXPECT_EQ(dots[i].attr("cy"), centres[i]);
    EXPECT_EQ(rows[i].attr("x"), "226.0");
    EXPECT_EQ(rows[i].attr("y"), baselines[i]);
  }
}

TEST(RenderMapSvg, ListsAtMostTenMissingPlacesPrintedAndCutToThirtyCharacters) {
  MapPointsResult result;
  result.missing = {{std::string(35, 'x') + "yz", 12, {}}, {"A & <B>", 11, {}}};
  // This makes twelve entries, two more than are listed. Entry k has count 12 - k, also after its
  // text is replaced below, so the number in a row tells which entry it came from.
  for (std::uint64_t i = 0; i < 10; ++i) result.missing.push_back({"Plaats " + std::to_string(i), 10 - i, {}});
  const std::string long_e = "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ";  // 32 characters, 64 bytes
  result.missing[2].place = long_e;
  result.missing[3].place = "17 Bruton St.,London,W1,England";  // 34 characters as printed
  result.missing[4].place = std::string(30, 'y');
  result.missing[9].place = "Darmstadt,,,Germany";

  const std::string svg = render_map_svg(nullptr, result, "");
  const auto elements = parsed(svg);
  const auto heading = elements_where(elements, "text", "fill", "#8a5a1e");
  ASSERT_EQ(texts_of(heading), (std::vector<std::string>{"Not on the map:"}));
  EXPECT_EQ(heading[0].attr("y"), "21.5");
  const auto rows = elements_where(elements, "text", "fill", "#555");
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].text, std::string(29, 'x') + "… ×12");
  EXPECT_EQ(rows[1].text, "A & <B> ×11");
  // Cutting keeps 29 characters and adds the ellipsis as the thirtieth. Each É takes two bytes, so
  // 29 of them are 58 bytes; a cut by bytes would come too early or split a letter.
  EXPECT_EQ(rows[2].text, long_e.substr(0, 58) + "… ×10");
  // Printed without empty parts and with a blank after each comma.
  EXPECT_EQ(rows[3].text, "17 Bruton St., London, W1, En… ×9");
  EXPECT_EQ(rows[4].text, std::string(30, 'y') + " ×8");  // as long as allowed: whole
  EXPECT_EQ(rows[9].text, "Darmstadt, Germany ×3");
  EXPECT_EQ(rows[0].attr("y"), "25.1");
  // Rows are 3.6 apart: 25.1 + 9 x 3.6 = 57.5.
  EXPECT_EQ(rows[9].attr("y"), "57.5");
  // The count sits in a tspan of its own with a paler fill. The parsed text joins it to the place
  // name, so the raw string is needed to see it.
  EXPECT_NE(svg.find(">A &amp; &lt;B&gt; <tspan fill=\"#999\">×11</tspan></text>"), std::string::npos);
}

// Phases match by exact spelling, case included. Anything else gets the fallback grey and an empty
// label.
TEST(PhaseColourAndLabel, KnowTheFivePhasesExactly) {
  struct Case {
    const char* phase;
    const char* colour;
    const char* label;  // in English, the language the process starts in
  };
  const Case cases[] = {
      {"geboorte", "#2a7de1", "Birth"},
      {"youth", "#3fa34d", "Youth"},
      {"adult", "#e2a100", "Adult"},
      {"senior", "#d2521e", "Senior"},
      {"overleden", "#555555", "Death"},
      {"Youth", "#333333", ""},
      {"", "#333333", ""},
      {"burial", "#333333", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    EXPECT_EQ(phase_colour(c.phase), c.colour);
    EXPECT_EQ(phase_label(c.phase), c.label);
  }
}

TEST(RenderMapSvg, DrawsTheShippedLayers) {
  const std::filesystem::path data = std::filesystem::path(VIRELDA_FIXTURES) / ".." / ".." / "resources" / "data";
  // The layers are optional in a checkout, so their absence skips the test, whereas a file that is
  // there but can't be read fails it.
  if (!std::filesystem::exists(data / "countries.geojson") || !std::filesystem::exists(data / "admin1.geojson")) {
    GTEST_SKIP() << "the map layers are not in resources/data yet";
  }
  GeoLayers layers;
  auto countries = parse_geojson_layer(data / "countries.geojson");
  auto admin1 = parse_geojson_layer(data / "admin1.geojson");
  ASSERT_TRUE(countries.has_value());
  ASSERT_TRUE(admin1.has_value());
  layers.countries = std::move(*countries);
  layers.admin1 = std::move(*admin1);

  struct Case {
    const char* what;
    std::vector<MapPoint> points;
    const char* name;
    const char* name_fill;
  };
  // The first pair spans 1.32 degrees of latitude, 1.65 once widened, and so names regions. The
  // second spans 10.47, about 13.1 widened, which is over 8 and names countries.
  const Case cases[] = {
      {"Amsterdam and Gent: provinces",
       {map_point("@I1@", "geboorte", "Amsterdam", 52.37f, 4.89f), map_point("@I1@", "adult", "Gent", 51.05f, 3.72f)},
       "Noord-Holland",
       "#8a7d68"},
      {"Amsterdam and Rome: countries",
       {map_point("@I1@", "geboorte", "Amsterdam", 52.37f, 4.89f), map_point("@I1@", "senior", "Roma", 41.9f, 12.5f)},
       "Netherlands",
       "#6b5d45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapPointsResult result;
    result.points = c.points;
    result.persons = 1;
    const auto elements = parsed(render_map_svg(&layers, result, "Kwartierstaat"));
    // A lower bound, as the number of countries in view depends on the data.
    EXPECT_GE(elements_where(elements, "path", "fill", "#f4efe4").size(), 2u);
    const auto names = texts_of(elements_where(elements, "text", "fill", c.name_fill));
    EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end());
    // Both points belong to one person, whose events are joined by a single line.
    EXPECT_EQ(elements_where(elements, "polyline").size(), 1u);
  }
}

}  // namespace
}  // namespace virelda::places
