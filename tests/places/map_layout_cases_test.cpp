// The cases the report map shares with the screen map (tests/fixtures/
// map_layout_cases.json; the interface's mapLayoutCases.test.ts reads them
// too). The overlay is read back from its SVG text: arrows, slices and labels
// are told apart by their fixed attributes, and each case's decision (where
// an arrow sits, which side a label takes, where a slice begins) is worked
// out from the drawn coordinates, so the report's own sizes do not matter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "places/map_overlay.hpp"
#include "places/map_points.hpp"
#include "places/map_test_points.hpp"
#include "places/report_map.hpp"

namespace virelda::places {
namespace {

using nlohmann::json;

struct Xy {
  double x = 0;
  double y = 0;
};

struct Arrowhead {
  Xy middle;     // halfway between the tip and the middle of the base
  Xy direction;  // from the base towards the tip
};

// A whole turn is 1, so a quarter is 0.25. `to` is kept above `from`, so a slice that ends at the
// top ends at 1.
struct Slice {
  std::string fill;
  double from = 0;  // turns clockwise from straight up
  double to = 0;
};

struct Label {
  std::string text;
  std::string side;
};

// Two decimals in the SVG text.
constexpr double kDrawn = 0.011;

// Parsed on the first call and kept, so the references the tests take into it stay valid. The
// value is const: indexing it adds no missing key, and looking one up is undefined behaviour, so
// the names used here and in the file have to agree.
const json& cases() {
  static const json all = [] {
    std::ifstream in(std::filesystem::path(VIRELDA_FIXTURES) / "map_layout_cases.json");
    return json::parse(in);
  }();
  return all;
}

MapProjection projection() {
  const json& p = cases()["projection"];
  return {p["west"].get<float>(), p["north"].get<float>(), p["scale"].get<float>(), p["lon_factor"].get<float>()};
}

// A row holds the person's xref, the phase, the place, the latitude and the longitude. The order
// of the rows matters, because the cases refer to points by index.
std::vector<MapPoint> points_of(const json& rows) {
  std::vector<MapPoint> points;
  for (const json& row : rows) {
    points.push_back(testing::map_point(row[0].get<std::string>(), row[1].get<std::string>(), row[2].get<std::string>(),
                                        row[3].get<float>(), row[4].get<float>()));
  }
  return points;
}

Xy projected(const MapPoint& point) {
  const auto [x, y] = project_point(projection(), point.lat, point.lon);
  return {x, y};
}

std::string overlay(const std::vector<MapPoint>& points) {
  std::string svg;
  draw_map_overlay(points, projection(), svg);
  return svg;
}

// The matches point into `svg` instead of copying its text, so the string has to outlive them; a
// temporary passed here would leave them dangling.
std::vector<std::smatch> matches(const std::string& svg, const std::regex& pattern) {
  return {std::sregex_iterator(svg.begin(), svg.end(), pattern), std::sregex_iterator()};
}

double number(const std::ssub_match& text) { return std::stod(text.str()); }

Xy xy(const std::smatch& m, std::size_t first) { return {number(m[first]), number(m[first + 1])}; }

// Rounding to two decimals moves each coordinate by at most 0.005, which is a distance of about
// 0.0071 and so within kDrawn.
bool near(Xy a, Xy b, double tolerance) { return std::hypot(a.x - b.x, a.y - b.y) < tolerance; }

std::vector<std::vector<Xy>> polylines(const std::string& svg) {
  static const std::regex line(R"re(<polyline points="([^"]*)")re");
  static const std::regex pair(R"re((-?[0-9.]+),(-?[0-9.]+))re");
  std::vector<std::vector<Xy>> lines;
  for (const std::smatch& m : matches(svg, line)) {
    std::vector<Xy> corners;
    // A named copy, because the matches of the inner pass refer to it.
    const std::string text = m[1].str();
    for (const std::smatch& p : matches(text, pair)) corners.push_back(xy(p, 1));
    lines.push_back(std::move(corners));
  }
  return lines;
}

std::vector<Arrowhead> arrowheads(const std::string& svg) {
  static const std::regex head(
      R"re(<path d="M(-?[0-9.]+),(-?[0-9.]+) L(-?[0-9.]+),(-?[0-9.]+) L(-?[0-9.]+),(-?[0-9.]+) Z" fill="#5a4a2f")re");
  std::vector<Arrowhead> heads;
  for (const std::smatch& m : matches(svg, head)) {
    const Xy tip = xy(m, 1);
    const Xy a = xy(m, 3);
    const Xy b = xy(m, 5);
    // For M21,10 L19,10.75 L19,9.25 the middle of the base is (19, 10), which gives the arrow's
    // middle (20, 10) and direction (2, 0).
    const Xy base{(a.x + b.x) / 2, (a.y + b.y) / 2};
    heads.push_back({{(tip.x + base.x) / 2, (tip.y + base.y) / 2}, {tip.x - base.x, tip.y - base.y}});
  }
  return heads;
}

double turn(Xy centre, Xy at) {
  // With y downwards atan2 already grows clockwise, but from the right; the added quarter turn
  // moves zero to the top. Right gives 0.25, straight down 0.5 and left 0.75.
  const double t = (std::atan2(at.y - centre.y, at.x - centre.x) + std::numbers::pi / 2) / (2 * std::numbers::pi);
  // The quarter before the top comes out negative and is lifted: up and to the left gives -0.125,
  // hence 0.875. The small margin keeps rounding noise at the top from turning 0 into nearly 1.
  return t < -1e-9 ? t + 1 : t;
}

// The pattern asks for a sweep flag of 1, so only arcs drawn clockwise are found; the large-arc
// flag may be either. A marker of one phase is a circle and gives no slice.
std::vector<Slice> slices(const std::string& svg) {
  static const std::regex slice(
      R"re(<path d="M(-?[0-9.]+),(-?[0-9.]+) L(-?[0-9.]+),(-?[0-9.]+) A[0-9.]+,[0-9.]+ 0 [01] 1 (-?[0-9.]+),(-?[0-9.]+) Z" fill="(#[0-9a-f]{6})")re");
  std::vector<Slice> found;
  for (const std::smatch& m : matches(svg, slice)) {
    const Xy centre = xy(m, 1);
    const double from = turn(centre, xy(m, 3));
    const double to = turn(centre, xy(m, 5));
    // An end at the top reads as 0. The second of two halves is read as 0.5 to 0 and becomes 0.5
    // to 1.
    found.push_back({m[7].str(), from, to <= from ? to + 1 : to});
  }
  return found;
}

// Each label with the side of its marker it stands on; `centre_of` gives the
// marker's centre for a label text.
template <class CentreOf>
std::vector<Label> labels(const std::string& svg, CentreOf centre_of) {
  // The label is read as it stands in the SVG, with characters such as & still escaped.
  static const std::regex text(R"re(<text x="(-?[0-9.]+)" y="(-?[0-9.]+)" text-anchor="(\w+)"[^>]*>([^<]*)</text>)re");
  std::vector<Label> found;
  for (const std::smatch& m : matches(svg, text)) {
    const std::string anchor = m[3].str();
    // Text anchored at its start runs to the right of the marker, and at its end to the left.
    // Another anchor leaves the side open, so the heights decide: a smaller y is higher on the
    // page.
    std::string side = anchor == "start" ? "right" : anchor == "end" ? "left" : "";
    if (side.empty()) side = number(m[2]) < centre_of(m[4].str()).y ? "top" : "bottom";
    found.push_back({m[4].str(), side});
  }
  return found;
}

TEST(MapLayoutCases, LifePhasesInOrderWithTheirColours) {
  const json& phases = cases()["phases"];
  ASSERT_EQ(phases.size(), LIFE_PHASES.size());
  for (std::size_t i = 0; i < phases.size(); ++i) {
    const std::string key = phases[i][0].get<std::string>();
    SCOPED_TRACE(key);
    EXPECT_EQ(LIFE_PHASES[i], key);
    EXPECT_EQ(phase_rank(key), static_cast<int>(i));
    EXPECT_EQ(phase_colour(key), phases[i][1].get<std::string>());
  }
}

TEST(MapLayoutCases, SegmentAgainstBox) {
  const json& table = cases()["segment_meets_box"];
  const json& box = table["box"];
  for (const json& c : table["cases"]) {
    SCOPED_TRACE(c["what"].get<std::string>());
    const json& s = c["segment"];
    EXPECT_EQ(segment_meets_box(s[0].get<float>(), s[1].get<float>(), s[2].get<float>(), s[3].get<float>(),
                                box[0].get<float>(), box[1].get<float>(), box[2].get<float>(), box[3].get<float>()),
              c["meets"].get<bool>());
  }
}

TEST(MapLayoutCases, LifePathsAndTheirArrows) {
  for (const json& c : cases()["life_paths"]) {
    SCOPED_TRACE(c["what"].get<std::string>());
    const std::vector<MapPoint> points = points_of(c["points"]);
    const std::string svg = overlay(points);

    const auto lines = polylines(svg);
    ASSERT_EQ(lines.size(), c["lines"].size()) << svg;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const json& expected = c["lines"][i];
      ASSERT_EQ(lines[i].size(), expected.size()) << svg;
      for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_TRUE(near(lines[i][k], projected(points[expected[k].get<std::size_t>()]), kDrawn))
            << "line " << i << ", corner " << k << ": " << svg;
      }
    }

    // Drawn in another order than listed: listed and drawn arrows pair off one to one.
    const auto heads = arrowheads(svg);
    const json& listed = c["arrows"];
    ASSERT_EQ(heads.size(), listed.size()) << svg;
    // An arrow is listed as the index of its start, the index of its end and the fraction of the
    // way at which its middle lies. A step of zero length matches nothing, as its dot product is
    // 0.
    const auto along = [&](const Arrowhead& head, const json& arrow) {
      const Xy from = projected(points[arrow[0].get<std::size_t>()]);
      const Xy to = projected(points[arrow[1].get<std::size_t>()]);
      const double at = arrow[2].get<double>();
      const Xy way{to.x - from.x, to.y - from.y};
      // The cross product divided by the dot product is the tangent of the angle between the two,
      // so 0.01 allows about 0.6 degrees. A head that points backwards has a negative dot product.
      const double cross = head.direction.x * way.y - head.direction.y * way.x;
      const double dot = head.direction.x * way.x + head.direction.y * way.y;
      return near(head.middle, {from.x + at * way.x, from.y + at * way.y}, 2 * kDrawn) && dot > 0 &&
             std::abs(cross) < 0.01 * dot;
    };
    for (const json& arrow : listed) {
      EXPECT_EQ(std::count_if(heads.begin(), heads.end(), [&](const Arrowhead& h) { return along(h, arrow); }), 1)
          << arrow.dump() << ": " << svg;
    }
    // The count in the other direction catches a drawn arrow that no listed one matches, which can
    // happen when two listed arrows match the same head.
    for (const Arrowhead& head : heads) {
      EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const json& a) { return along(head, a); }), 1)
          << "an arrow drawn at " << head.middle.x << "," << head.middle.y << ": " << svg;
    }
  }
}

TEST(MapLayoutCases, PieSlicesClockwiseFromTheTopInLifeOrder) {
  for (const json& c : cases()["pies"]) {
    SCOPED_TRACE(c["what"].get<std::string>());
    std::vector<MapPoint> points;
    for (const json& phase : c["phases"]) {
      // Each point gets a person of its own at the same spot, so there is one marker and no path.
      points.push_back(
          testing::map_point("@I" + std::to_string(points.size()) + "@", phase.get<std::string>(), "P", 50, 0));
    }
    const std::string svg = overlay(points);
    const auto drawn = slices(svg);
    const json& expected = c["slices"];
    ASSERT_EQ(drawn.size(), expected.size()) << svg;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].fill, phase_colour(expected[i][0].get<std::string>())) << "slice " << i;
      // The tolerance is in turns. A circle of radius 2.05 is about 12.9 units round, so a shift
      // of 0.01 is roughly 0.0008 turn.
      EXPECT_NEAR(drawn[i].from, expected[i][1].get<double>(), 0.002) << "slice " << i;
      EXPECT_NEAR(drawn[i].to, expected[i][2].get<double>(), 0.002) << "slice " << i;
    }
  }
}

TEST(MapLayoutCases, LabelSides) {
  for (const json& c : cases()["label_sides"]) {
    SCOPED_TRACE(c["what"].get<std::string>());
    const std::vector<MapPoint> points = points_of(c["points"]);
    // A place's marker stands where its first point is.
    const auto centre_of = [&](const std::string& place) {
      const auto first =
          std::find_if(points.begin(), points.end(), [&](const MapPoint& p) { return p.place == place; });
      return first == points.end() ? Xy{} : projected(*first);
    };
    const std::string svg = overlay(points);
    const auto found = labels(svg, centre_of);
    // Only the places under sides are compared, so a case names a place with null to demand that
    // it has no label.
    for (const auto& [place, side] : c["sides"].items()) {
      const auto label = std::find_if(found.begin(), found.end(), [&](const Label& l) { return l.text == place; });
      const std::optional<std::string> drawn =
          label == found.end() ? std::nullopt : std::optional<std::string>(label->side);
      const std::optional<std::string> expected =
          side.is_null() ? std::nullopt : std::optional<std::string>(side.get<std::string>());
      EXPECT_EQ(drawn, expected) << place << ": " << svg;
    }
  }
}

}  // namespace
}  // namespace virelda::places
