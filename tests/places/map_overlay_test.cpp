/*
 * Draws small overlays from hand-made points and checks the SVG that comes out, and tests on its
 * own how a segment meets a box. The drawing tests share one helper that draws, parses the result
 * as XML and keeps both forms, so that exact text and order can be checked on the string and
 * attributes on the elements. Shapes are told apart by fixed attributes such as fill and opacity,
 * so a change of style in the drawing has to be followed in the lookups here.
 */
#include "places/map_overlay.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/map_test_points.hpp"
#include "places/svg_elements.hpp"

namespace virelda::places {
namespace {

using testing::elements_where;
using testing::map_point;
using testing::SvgElement;

// x = 10 x longitude, y = 10 x (10 - latitude): a point (lat 5, lon 5) lies at (50, 50).
const MapProjection PROJECTION{0, 10, 10, 1};

struct Overlay {
  std::string text;
  std::vector<SvgElement> elements;
};

// The drawing is a fragment without a root, so it is wrapped in an svg element before parsing. If
// parsing fails, the test is marked as failed and goes on with an empty element list.
Overlay overlay(const std::vector<MapPoint>& points, const MapProjection& projection = PROJECTION) {
  Overlay result;
  draw_map_overlay(points, projection, result.text);
  const auto elements = testing::svg_elements(R"(<svg xmlns="http://www.w3.org/2000/svg">)" + result.text + "</svg>");
  EXPECT_TRUE(elements.has_value()) << "not well-formed: " << result.text;
  if (elements) result.elements = *elements;
  return result;
}

std::vector<std::string> attributes(const std::vector<SvgElement>& elements, const std::string& key) {
  std::vector<std::string> values;
  for (const SvgElement& element : elements) values.push_back(element.attr(key));
  return values;
}

std::vector<std::string> arrow_paths(const Overlay& drawn) {
  return attributes(elements_where(drawn.elements, "path", "fill", "#5a4a2f"), "d");
}

std::vector<std::string> label_texts(const Overlay& drawn) {
  std::vector<std::string> texts;
  for (const SvgElement& e : elements_where(drawn.elements, "text")) texts.push_back(e.text);
  return texts;
}

TEST(MapOverlay, DrawsOneLinePerPersonInPhaseOrder) {
  // The points are listed out of phase order. Those of @I2@ are sorted to geboorte, adult,
  // overleden, so the line runs from (10, 10) by (30, 20) to (50, 10).
  const Overlay drawn = overlay({
      map_point("@I2@", "overleden", "C", 9, 5),
      map_point("@I1@", "geboorte", "A", 9, 1),
      map_point("@I2@", "geboorte", "A", 9, 1),
      map_point("@I2@", "adult", "B", 8, 3),
      map_point("@I10@", "geboorte", "D", 5, 5),
      map_point("@I10@", "youth", "E", 5, 6),
  });
  // Byte order of the xrefs; the person with one point has no line.
  const auto lines = elements_where(drawn.elements, "polyline");
  EXPECT_EQ(attributes(lines, "points"),
            (std::vector<std::string>{"50.00,50.00 60.00,50.00", "10.00,10.00 30.00,20.00 50.00,10.00"}));
  // The lines come first in the text, since SVG paints later elements over earlier ones.
  EXPECT_TRUE(drawn.text.starts_with(
      R"(<polyline points="50.00,50.00 60.00,50.00" fill="none" stroke="#5a4a2f" stroke-width="0.3" opacity="0.5"/>)"));
}

TEST(MapOverlay, PointsAnArrowAlongEachDistinctStep) {
  struct Case {
    const char* what;
    std::vector<MapPoint> points;
    std::vector<std::string> arrows;
  };
  // The head reaches 1 unit ahead of and behind its middle and 0.75 to each side. The first step
  // runs from x 10 to x 30, so halfway puts the tip at 21 and the base at 19. With both ways
  // drawn, 0.3 of 20 units gives middles at 16 and 24, with the tips at 17 and 23 facing each
  // other. The step to 1.3 is 3 units long and gets no arrow.
  const Case cases[] = {
      {"the same step twice: one arrow halfway",
       {map_point("@A@", "geboorte", "P", 9, 1), map_point("@A@", "adult", "Q", 9, 3),
        map_point("@B@", "geboorte", "P", 9, 1), map_point("@B@", "adult", "Q", 9, 3)},
       {"M21.00,10.00 L19.00,10.75 L19.00,9.25 Z"}},
      {"both ways: each arrow at 0.3 of its own direction",
       {map_point("@A@", "geboorte", "P", 9, 1), map_point("@A@", "adult", "Q", 9, 3),
        map_point("@B@", "geboorte", "Q", 9, 3), map_point("@B@", "adult", "P", 9, 1)},
       {"M17.00,10.00 L15.00,10.75 L15.00,9.25 Z", "M23.00,10.00 L25.00,9.25 L25.00,10.75 Z"}},
      {"downwards on the page",
       {map_point("@A@", "youth", "P", 9, 1), map_point("@A@", "senior", "Q", 7, 1)},
       {"M10.00,21.00 L9.25,19.00 L10.75,19.00 Z"}},
      {"a step under 4 units", {map_point("@A@", "geboorte", "P", 9, 1), map_point("@A@", "adult", "Q", 9, 1.3f)}, {}},
      {"a step of zero length", {map_point("@A@", "geboorte", "P", 9, 1), map_point("@A@", "adult", "P", 9, 1)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(arrow_paths(overlay(c.points)), c.arrows);
  }
}

TEST(MapOverlay, DividesAMarkerByLifePhaseClockwiseFromTheTop) {
  // Two points give a radius of 2.05; the radii expected in these tests fit 1.2 + 0.6 x the square
  // root of the number of points. The first half goes from the top, at 50 - 2.05 = 47.95,
  // clockwise to the bottom at 52.05.
  const Overlay halves = overlay({map_point("@A@", "geboorte", "P", 5, 5), map_point("@B@", "overleden", "P", 5, 5)});
  const auto slices = elements_where(halves.elements, "path", "opacity", "0.9");
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(slices[0].attr("d"), "M50.00,50.00 L50.00,47.95 A2.05,2.05 0 0 1 50.00,52.05 Z");
  EXPECT_EQ(slices[0].attr("fill"), "#2a7de1");
  EXPECT_EQ(slices[1].attr("d"), "M50.00,50.00 L50.00,52.05 A2.05,2.05 0 0 1 50.00,47.95 Z");
  EXPECT_EQ(slices[1].attr("fill"), "#555555");
  const auto ring = elements_where(halves.elements, "circle");
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].attr("fill"), "none");
  EXPECT_EQ(ring[0].attr("r"), "2.05");

  // Two thirds take the long way round the arc.
  const Overlay thirds = overlay({map_point("@A@", "geboorte", "P", 5, 5), map_point("@B@", "geboorte", "P", 5, 5),
                                  map_point("@C@", "overleden", "P", 5, 5)});
  // Two thirds is 240 degrees clockwise from the top, which ends at x 50 - 1.94 = 48.06 and y 50 +
  // 1.12 = 51.12. Being over half a turn, that slice has the large-arc flag 1 and the other has 0.
  EXPECT_EQ(attributes(elements_where(thirds.elements, "path", "opacity", "0.9"), "d"),
            (std::vector<std::string>{"M50.00,50.00 L50.00,47.76 A2.24,2.24 0 1 1 48.06,51.12 Z",
                                      "M50.00,50.00 L48.06,51.12 A2.24,2.24 0 0 1 50.00,47.76 Z"}));
}

TEST(MapOverlay, DrawsAWholeDiscWhenAtMostOnePhaseIsPresent) {
  struct Case {
    const char* what;
    std::vector<std::string> phases;
    const char* fill;
    const char* radius;
  };
  // In the last row "Youth" is not a known phase because of its capital, which leaves one phase
  // and so a whole disc. The colour goes by the first point, hence #333333, while the radius
  // counts both points.
  const Case cases[] = {
      {"one point", {"youth"}, "#3fa34d", "1.80"},
      {"four of one phase", {"adult", "adult", "adult", "adult"}, "#e2a100", "2.40"},
      {"nine",
       {"senior", "senior", "senior", "senior", "senior", "senior", "senior", "senior", "senior"},
       "#d2521e",
       "3.00"},
      {"first point of an unknown phase", {"Youth", "adult"}, "#333333", "2.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MapPoint> points;
    for (const std::string& phase : c.phases) points.push_back(map_point("@I" + phase + "@", phase, "P", 5, 5));
    const Overlay drawn = overlay(points);
    const auto discs = elements_where(drawn.elements, "circle");
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].attr("fill"), c.fill);
    EXPECT_EQ(discs[0].attr("r"), c.radius);
    EXPECT_EQ(discs[0].attr("opacity"), "0.9");
    EXPECT_TRUE(elements_where(drawn.elements, "path", "opacity", "0.9").empty());
  }
}

TEST(MapOverlay, PointsThatAgreeToThreeDecimalsShareTheFirstPointsMarker) {
  // Both points round to 5.000, and the marker stands at the first one's own 5000.40. The scale of
  // 1000 makes that visible: at a scale of 10 both points would print as 50.00.
  const MapProjection fine{0, 10, 1000, 1};
  const Overlay drawn = overlay(
      {map_point("@A@", "geboorte", "Dorp", 5.0004f, 5.0004f), map_point("@B@", "geboorte", "Dorp", 4.9996f, 4.9996f)},
      fine);
  const auto discs = elements_where(drawn.elements, "circle");
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(discs[0].attr("cx"), "5000.40");
  EXPECT_EQ(discs[0].attr("r"), "2.05");
}

// The label names the place the point lies at, which need not be the text's
// first part.
TEST(MapOverlay, LabelsAPlaceByThePlaceItsPointLiesAt) {
  MapPoint london = map_point("@A@", "geboorte", "Buckingham, Palace, London, England", 51.51f, -0.13f);
  london.name = "London";
  EXPECT_EQ(label_texts(overlay({london})), std::vector<std::string>{"London"});
  // The place "12" gives no label. The cases for label sides use "," in the same way, to set a
  // marker without a label of its own.
  EXPECT_EQ(label_texts(overlay({map_point("@A@", "geboorte", "12", 5, 5)})), std::vector<std::string>{});
  const Overlay escaped = overlay({map_point("@A@", "geboorte", "Rijn & <Maas>", 5, 5)});
  EXPECT_TRUE(escaped.text.ends_with(
      R"(<text x="52.40" y="50.84" text-anchor="start" font-size="2.4" fill="#222" stroke="#fff" stroke-width="0.5" paint-order="stroke">Rijn &amp; &lt;Maas&gt;</text>)"))
      << escaped.text;
}

TEST(MapOverlay, PlacesEachLabelOnTheFirstFreeSide) {
  struct Case {
    const char* what;
    std::vector<MapPoint> points;
    std::vector<std::string> anchors;  // of the labels, in the order placed
    std::vector<std::string> xs;
  };
  // Right is tried first, then left. A marker rules a side out for good, so with four neighbours
  // the label is dropped. A path rules a side out only while another is free, so with paths
  // everywhere the label goes back to the right. The neighbour at 5.3 stands 3 units away, and its
  // own label starts at 53 + 2.40 = 55.40.
  const Case cases[] = {
      {"alone: to the right", {map_point("@A@", "geboorte", "P", 5, 5)}, {"start"}, {"52.40"}},
      {"a marker to the right: to the left; the neighbour keeps its right side",
       {map_point("@A@", "geboorte", "P", 5, 5), map_point("@B@", "geboorte", "Q", 5, 5.3f)},
       {"end", "start"},
       {"47.60", "55.40"}},
      {"markers on all four sides: no label",
       {map_point("@A@", "geboorte", "P", 5, 5), map_point("@B@", "geboorte", ",", 5, 5.3f),
        map_point("@C@", "geboorte", ",", 5, 4.7f), map_point("@D@", "geboorte", ",", 5.3f, 5),
        map_point("@E@", "geboorte", ",", 4.7f, 5)},
       {},
       {}},
      {"paths on all four sides: the paths give way",
       {map_point("@A@", "geboorte", "P", 5, 5), map_point("@H@", "geboorte", ",", 5, 1),
        map_point("@H@", "overleden", ",", 5, 9), map_point("@V@", "geboorte", ",", 9, 5),
        map_point("@V@", "overleden", ",", 1, 5)},
       {"start"},
       {"52.40"}},
      {"a path through the right side only: to the left",
       {map_point("@A@", "geboorte", "P", 5, 5), map_point("@V@", "geboorte", ",", 9, 5.3f),
        map_point("@V@", "overleden", ",", 1, 5.3f)},
       {"end"},
       {"47.60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto labels = elements_where(overlay(c.points).elements, "text");
    EXPECT_EQ(attributes(labels, "text-anchor"), c.anchors);
    EXPECT_EQ(attributes(labels, "x"), c.xs);
  }
}

TEST(MapOverlay, LabelsTheBusiestPlacesFirstThenByPlaceKey) {
  // A holds two points and goes first although it is listed second; B and C have one point each
  // and fall back on the key.
  const Overlay drawn = overlay({map_point("@A@", "geboorte", "B", 1, 1), map_point("@B@", "geboorte", "A", 3, 3),
                                 map_point("@C@", "geboorte", "C", 2, 2), map_point("@D@", "adult", "A", 3, 3)});
  EXPECT_EQ(label_texts(drawn), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(SegmentMeetsBox, ClipsTheSegmentAgainstTheBoxEdgesIncluded) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2;
    bool meets;
  };
  // The first corner row follows x + y = 2 and crosses the box from (0, 2) to (2, 0). The second
  // follows x + y = -0.5 and stays outside, although the rectangle around it overlaps the box, so
  // comparing ranges alone would not do. Rows with equal ends check that a segment of no length is
  // treated as a point.
  const Case cases[] = {
      {"crosses", -5, 5, 15, 5, true},
      {"inside", 2, 2, 3, 3, true},
      {"cuts a corner", -1, 3, 3, -1, true},
      {"passes a corner", -1, 0.5f, 0.5f, -1, false},
      {"beside", -5, -5, -1, 20, false},
      {"runs along an edge", 10, -5, 10, 15, true},
      {"runs just outside an edge", 10.01f, -5, 10.01f, 15, false},
      {"stops short", -5, 5, -0.1f, 5, false},
      {"ends on the edge", -5, 5, 0, 5, true},
      {"a point inside", 5, 5, 5, 5, true},
      {"a point on the corner", 10, 10, 10, 10, true},
      {"a point outside", 11, 5, 11, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(segment_meets_box(c.x1, c.y1, c.x2, c.y2, 0, 0, 10, 10), c.meets);
  }
}

}  // namespace
}  // namespace virelda::places
