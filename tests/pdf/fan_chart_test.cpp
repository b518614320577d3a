/*
 * Checks the descendant fan chart: a disc for the root person and around it a ring for each
 * generation, divided into sectors. The tests go from the text and colour helpers through single
 * sectors and the disc to whole charts laid out from a ChartNode tree. Drawings are turned into a
 * page and parsed into SVG elements, from which texts, sizes and angles are read back; the last
 * test typesets the page and looks at its pixels. The disc has a radius of 24 units and the first
 * ring runs from 24 to 48. Angles are degrees clockwise from the right, so -90 is straight up.
 */
#include "pdf/fan_chart.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <vips/vips8>

#include "media/image_library.hpp"
#include "pdf/page_previews.hpp"
#include "pdf/poppler_tools.hpp"
#include "places/svg_elements.hpp"
#include "support/data_url.hpp"

namespace virelda::pdf {
namespace {

using ::testing::ElementsAre;
using virelda::testing::elements_where;
using virelda::testing::svg_elements;
using virelda::testing::SvgElement;

// The dates stay empty, so a sector drawn for this person has lines for the names alone, plus the
// couple line if one is passed.
ChartPerson person(std::string given, std::string surname) {
  return ChartPerson{.given = std::move(given),
                     .surname = std::move(surname),
                     .suffix = "",
                     .birth = "",
                     .death = "",
                     .notes = {},
                     .photo = {}};
}

// The children go into a single family without a partner. With with_family false the node has no
// family at all and the children passed are dropped. Number and depth keep their blank values at
// every level, so the tests show that the layout works from the nesting.
ChartNode node(std::string given, std::vector<ChartNode> children = {}, bool with_family = true) {
  ChartNode out{.person = person(std::move(given), "Smit"), .number = "", .families = {}, .depth = 0, .first = {}};
  if (with_family)
    out.families.push_back(ChartFamily{.xref = "", .marriage = "", .children = std::move(children), .partner = {}});
  return out;
}

std::vector<SvgElement> parsed(const ChartDrawing& drawing) {
  // A fan chart is always one page.
  const auto elements = svg_elements(one_chart_page(drawing));
  EXPECT_TRUE(elements.has_value()) << drawing.svg;
  return elements ? *elements : std::vector<SvgElement>{};
}

// The baseline comes before the text, so one comparison covers both the wording and the place of a
// line.
std::vector<std::string> texts(const std::vector<SvgElement>& elements) {
  std::vector<std::string> out;
  for (const SvgElement& e : elements_where(elements, "text")) out.push_back(e.attr("y") + " " + e.text);
  return out;
}

// The angle (degrees) at which a sector's path starts and where its inner arc
// ends, read back from its data "M{x} {y} A{r} {r} 0 {l} 1 {x} {y} L…".
std::pair<double, double> sector_angles(const std::string& d, double cx, double cy) {
  // The letters M and A are read into a char. The three skipped numbers are the arc's rotation,
  // its large-arc flag and its sweep flag; what follows is the end point of the inner arc.
  std::istringstream in(d);
  char letter = 0;
  double x1 = 0, y1 = 0, r = 0, skip = 0, x2 = 0, y2 = 0;
  in >> letter >> x1 >> y1 >> letter >> r >> r >> skip >> skip >> skip >> x2 >> y2;
  // In SVG y grows downwards, so atan2 counts clockwise here. Its results lie between -180 and
  // 180: a sector's end at 270 is read back as -90.
  const auto angle = [&](double x, double y) { return std::atan2(y - cy, x - cx) * 180 / std::numbers::pi; };
  return {angle(x1, y1), angle(x2, y2)};
}

// Blanks and commas both separate words. The limit of truncate_with_ellipsis counts characters,
// not bytes: "Ørsted" has 6 in 7 bytes and stays whole, while a cut text keeps 5 and the ellipsis
// is the sixth. A couple label skips families without a partner, and its capitals turn ß into SS.
TEST(FanChart, WordsCutsAndLabels) {
  EXPECT_EQ(first_word("  Anna Maria"), "Anna");
  EXPECT_EQ(first_word(",Jan, Pieter"), "Jan");
  EXPECT_EQ(first_word(" , "), "");
  EXPECT_EQ(truncate_with_ellipsis("Ørsted", 6), "Ørsted");
  EXPECT_EQ(truncate_with_ellipsis("Ørstedsen", 6), "Ørste…");
  std::vector<ChartFamily> families = {
      ChartFamily{.xref = "", .marriage = "", .children = {}, .partner = person("Piet Jan", "Jansen")},
      ChartFamily{.xref = "", .marriage = "", .children = {}, .partner = {}},
      ChartFamily{.xref = "", .marriage = "", .children = {}, .partner = person("Karel", "Groß")}};
  EXPECT_EQ(couple_label(families), "JANSEN Piet / GROSS Karel");
  // With the partnerless family alone there is no label, rather than an empty one.
  families = {families[1]};
  EXPECT_EQ(couple_label(families), std::nullopt);
}

TEST(FanChart, RingColoursAndPalette) {
  // Each ring outwards loses 5 points of saturation, down to 30, and gains 6 of lightness, up to
  // 90: ring 4 has 55 - 15 = 40 and 68 + 18 = 86, and in ring 5 the lightness would be 92 but
  // stops at 90.
  const std::vector<std::string> colours = {"hsl(210 55% 68%)", "hsl(210 50% 74%)", "hsl(210 45% 80%)",
                                            "hsl(210 40% 86%)", "hsl(210 35% 90%)", "hsl(210 30% 90%)",
                                            "hsl(210 30% 90%)"};
  for (std::uint32_t g = 1; g <= colours.size(); ++g) EXPECT_EQ(ring_colour(210, g), colours[g - 1]) << g;
  EXPECT_EQ(ring_colour(28, 40), "hsl(28 30% 90%)");
  EXPECT_EQ(fan_hue(0), 210.0F);
  EXPECT_EQ(fan_hue(3), 285.0F);
  EXPECT_EQ(fan_hue(8), 210.0F);  // the ninth child starts the palette again
}

TEST(FanChart, TheRightHalfOfRingOne) {
  // The canvas fits one ring: 2 * 48 for the outer radius plus 6 of margin makes 102, with the
  // centre at 51.
  ChartDrawing drawing{.svg = "", .boxes = 0, .width = 102, .height = 102};
  write_fan_segment(drawing, 51, 51, 1, -90, 90, person("Anna Maria", "van den Berg"), 210, "JANSEN Piet");
  const auto elements = parsed(drawing);
  const auto paths = elements_where(elements, "path");
  ASSERT_EQ(paths.size(), 1U);
  EXPECT_EQ(paths[0].attr("fill"), "hsl(210 55% 68%)");
  EXPECT_EQ(paths[0].attr("stroke-width"), "0.25");
  const auto [start, inner_end] = sector_angles(paths[0].attr("d"), 51, 51);
  EXPECT_NEAR(start, -90, 1e-4);
  EXPECT_NEAR(inner_end, 90, 1e-4);
  // The inner arc runs clockwise at radius 24 and the outer one comes back at 48, hence the
  // opposite sweep flags. Half a circle does not yet set the large-arc flag.
  EXPECT_THAT(paths[0].attr("d"), ::testing::HasSubstr(" A24 24 0 0 1 "));
  EXPECT_THAT(paths[0].attr("d"), ::testing::HasSubstr(" A48 48 0 0 0 "));
  const auto groups = elements_where(elements, "g");
  ASSERT_EQ(groups.size(), 1U);
  // The text stands halfway across the ring, at radius 36 in the sector's middle direction of 0
  // degrees: 51 + 36 = 87. In a wide sector it runs across the radius, so it is turned by 90.
  EXPECT_EQ(groups[0].attr("transform"), "translate(87 51) rotate(90)");
  EXPECT_EQ(groups[0].attr("font-size"), "2.40");
  // At font size 2.40 the baselines are 1.15 * 2.40 = 2.76 apart, with the middle one of the three
  // at 0.84.
  EXPECT_THAT(texts(elements), ElementsAre("-1.92 VAN DEN BERG", "0.84 Anna", "3.60 ∞ JANSEN Piet"));
  EXPECT_EQ(elements_where(elements, "text", "font-weight", "bold").size(), 1U);
}

// Along the radius in a narrow sector, turned a further half circle in the
// left half, as large as the lines fit across the sector at its narrow inner
// edge; a long name in a narrow outer ring shrinks to 1.3 and is cut to the
// ring's width, and a sector too narrow for even one line stays without text,
// so that no text runs into its neighbour's.
TEST(FanChart, NarrowSectorsTurnAndShrinkTheirText) {
  struct Case {
    std::uint32_t ring;
    float a0;
    float a1;
    std::string surname;
    std::string transform_end;
    std::string font_size;
    std::string first_line;
  };
  // The turn is the sector's middle angle: 15 for 10 to 20 degrees, and 180 + 180 = 360 in the
  // left half, which keeps the text upright. At the inner radius of 24 the first sector is 24 * 10
  // * pi / 180 = 4.2 units across, too little for two lines at 2.40; the second is twice as wide
  // and keeps the full size.
  const std::vector<Case> cases = {
      {1, 10, 20, "Smit", "rotate(15)", "1.45", "SMIT"},
      {1, 170, 190, "Smit", "rotate(360)", "2.40", "SMIT"},
      {6, 10, 11, "Vanderhoeven-Ouwehand-Ruijsenaarsen", "rotate(10.5)", "1.30", "VANDERHOEVEN-OUWEHAND-…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surname + " " + std::to_string(c.a0));
    ChartDrawing drawing{.svg = "", .boxes = 0, .width = 400, .height = 400};
    write_fan_segment(drawing, 200, 200, c.ring, c.a0, c.a1, person("Jan", c.surname), 0, std::nullopt);
    const auto elements = parsed(drawing);
    const auto groups = elements_where(elements, "g");
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_THAT(groups[0].attr("transform"), ::testing::EndsWith(c.transform_end));
    EXPECT_EQ(groups[0].attr("font-size"), c.font_size);
    // texts puts the baseline and a blank before the line, so what follows the first blank is the
    // line itself.
    EXPECT_EQ(texts(elements).front().substr(texts(elements).front().find(' ') + 1), c.first_line);
  }
  // At 0.2 degrees, a fifth of the last case above, the sector itself is still drawn but its group
  // of text is left out.
  ChartDrawing sliver{.svg = "", .boxes = 0, .width = 400, .height = 400};
  write_fan_segment(sliver, 200, 200, 6, 10, 10.2F, person("Jan", "Vanderhoeven"), 0, std::nullopt);
  EXPECT_EQ(elements_where(parsed(sliver), "path").size(), 1U);
  EXPECT_TRUE(texts(parsed(sliver)).empty());
}

TEST(FanChart, TheCentreDiscCutsItsTexts) {
  ChartDrawing drawing{.svg = "", .boxes = 0, .width = 102, .height = 102};
  ChartPerson root = person("Wilhelmina-Frederika Anna", "Ruijsenaars-Vanderhoeven");
  // The line of years comes from these two numbers; the date texts of this person are empty.
  root.birth_year = 1901;
  root.death_year = 1950;
  write_box_lines(drawing, 51, 51, root, std::string(30, 'x'));
  // The given name is first reduced to its first word, so "Anna" is gone before any cut. The
  // limits differ by line: the surname keeps 21 characters before its ellipsis, the couple line
  // below keeps 38.
  const auto elements = parsed(drawing);
  EXPECT_EQ(elements_where(elements, "circle").front().attr("r"), "24");
  // Each line cut to the disc's width.
  EXPECT_THAT(texts(elements), ElementsAre("48.5 RUIJSENAARS-VANDERHOE…", "52.3 Wilhelmina-Frederika", "56 1901 – 1950",
                                           "59.5 ∞ " + std::string(30, 'x')));
  ChartDrawing longer{.svg = "", .boxes = 0, .width = 102, .height = 102};
  write_box_lines(longer, 51, 51, root, std::string(60, 'x'));
  EXPECT_EQ(texts(parsed(longer)).back(), "59.5 ∞ " + std::string(38, 'x') + "…");
  EXPECT_EQ(elements_where(elements, "g").front().attr("text-anchor"), "middle");
}

// Leaves share the circle: three grandchildren under the first child give it
// 270 degrees from straight up, the childless second child the last 90.
TEST(FanChart, ChildrenShareTheCircleByTheirLeaves) {
  // The leaves are A1, A2, A3 and B, so each takes 360 / 4 = 90 degrees and A spans the 270 of its
  // three. A3 has no family and A1 one without children, yet both count as a single leaf.
  const ChartNode root = node("Root", {node("A", {node("A1"), node("A2"), node("A3", {}, false)}), node("B")});
  EXPECT_EQ(fan_leaf_count(root), 4.0F);
  EXPECT_EQ(fan_leaf_count(root.families[0].children[1]), 1.0F);  // families, no children
  EXPECT_EQ(chart_depth(root), 2U);
  const ChartDrawing drawing = draw_descendant_fan(root);
  // Two rings of 24 around the disc give a radius of 72, so the width is 2 * 72 + 6 = 150.
  EXPECT_EQ(drawing.width, 2 * (24 * 2 + 24) + 6.0F);
  const auto elements = parsed(drawing);
  const auto paths = elements_where(elements, "path");
  ASSERT_EQ(paths.size(), 5U);  // A, A1, A2, A3, B in depth-first order
  const double c = drawing.width / 2;
  const std::vector<std::pair<double, double>> expected = {{-90, 180}, {-90, 0}, {0, 90}, {90, 180}, {180, 270}};
  // A child of the root passes its hue on to its descendants: the grandchildren keep A's 210 in
  // the paler shade of ring 2, while B starts the next hue of the palette.
  const std::vector<std::string> fills = {"hsl(210 55% 68%)", "hsl(210 50% 74%)", "hsl(210 50% 74%)",
                                          "hsl(210 50% 74%)", "hsl(140 55% 68%)"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto [start, end] = sector_angles(paths[i].attr("d"), c, c);
    // Angles are compared modulo 360, since 270 is read back as -90 and 180 can come back as -180.
    EXPECT_NEAR(std::remainder(start - expected[i].first, 360.0), 0, 1e-3);
    EXPECT_NEAR(std::remainder(end - expected[i].second, 360.0), 0, 1e-3);
    EXPECT_EQ(paths[i].attr("fill"), fills[i]);
  }
}

TEST(FanChart, ARootWithoutChildrenIsTheDiscAlone) {
  const ChartDrawing drawing = draw_descendant_fan(node("Root"));
  // Without children the drawing still has the size of a chart with one ring.
  EXPECT_EQ(drawing.width, 102.0F);
  EXPECT_EQ(drawing.height, 102.0F);
  const auto pages = split_chart_pages(drawing, PageMode::Tile);
  ASSERT_TRUE(pages.has_value());
  const auto elements = svg_elements(pages->front());
  ASSERT_TRUE(elements.has_value());
  // The small drawing is centred on the page of 273 x 186 and not enlarged: (102 - 273) / 2 =
  // -85.5 and (102 - 186) / 2 = -42.
  EXPECT_EQ(elements->front().attr("viewBox"), "-85.5 -42 273 186");
  EXPECT_TRUE(elements_where(*elements, "path").empty());
  EXPECT_EQ(elements_where(*elements, "circle").size(), 1U);
}

// Drawn by the typesetting engine and rendered to pixels: the sectors are
// filled with their hsl() colours, also the full ring of an only child.
TEST(FanChart, SectorsAreFilledWhenRendered) {
  // An only child takes the full circle. Its arc would end where it starts, and an SVG arc with
  // equal end points draws nothing, so this case needs its own check.
  const ChartNode only = node("Root", {node("Kind")});
  const ChartNode two = node("Root", {node("A"), node("B")});
  for (const ChartNode* root : {&only, &two}) {
    const ChartDrawing drawing = draw_descendant_fan(*root);
    if (root == &only) {  // the whole ring, its text at the bottom and upright
      EXPECT_THAT(drawing.svg, ::testing::HasSubstr(R"x(<g transform="translate(51 87) rotate(0)")x"));
    }
    const auto pages = split_chart_pages(drawing, PageMode::Fit);
    ASSERT_TRUE(pages.has_value());
    // The name has to match the one in the #image call below, by which the typesetting engine
    // finds the drawing.
    const std::vector<VirtualFile> files = {{"fan.svg", pages->front()}};
    // The page has the size of the SVG's view box and no margin, so one drawing unit is one point,
    // and at scale 1.0 one pixel.
    const auto document = typeset_document(testing::engine(),
                                           "#set page(width: 273pt, height: 186pt, margin: 0pt)\n"
                                           "#image(\"fan.svg\", width: 100%, height: 100%)",
                                           files, std::nullopt, false);
    ASSERT_TRUE(document.has_value()) << document.error();
    const auto previews = render_page_previews(*document, 1, 1.0F);
    ASSERT_TRUE(previews.has_value()) << previews.error();
    media::start_image_library();
    const std::string png = virelda::testing::data_url_bytes(previews->front());
    // The image reads from png, which therefore has to stay alive as long as it does. flatten
    // removes a transparency band, so getpoint gives plain red, green and blue.
    const vips::VImage image =
        vips::VImage::new_from_buffer(png.data(), png.size(), "").colourspace(VIPS_INTERPRETATION_sRGB).flatten();
    ASSERT_EQ(image.width(), 273);
    // The centre (51, 51) of the drawing is at (136.5, 93) on the page; ring 1
    // lies between 24 and 48 units from it.
    const auto colour_at = [&](double x, double y) { return image.getpoint(static_cast<int>(x), static_cast<int>(y)); };
    // A difference of up to 5 in a channel passes, which leaves room for rounding in the colour
    // conversion and the rendering.
    const auto near = [](const std::vector<double>& got, std::vector<double> want) {
      return std::abs(got[0] - want[0]) < 6 && std::abs(got[1] - want[1]) < 6 && std::abs(got[2] - want[2]) < 6;
    };
    const std::vector<double> first = {128, 173, 218};   // hsl(210 55% 68%)
    const std::vector<double> second = {128, 218, 158};  // hsl(140 55% 68%)
    // The point lies sqrt(30 * 30 + 10 * 10) = 31.6 from the centre, inside ring 1. With two
    // children the first fills the right half and the second the left; the only child colours both
    // sides.
    EXPECT_TRUE(near(colour_at(136.5 + 30, 93 - 10), first)) << colour_at(166.5, 83)[0];
    EXPECT_TRUE(near(colour_at(136.5 - 30, 93 - 10), root == &only ? first : second)) << colour_at(106.5, 83)[0];
    EXPECT_TRUE(near(colour_at(136.5, 93 + 18), {247, 244, 238}));  // the disc
    EXPECT_TRUE(near(colour_at(136.5 + 55, 93), {255, 255, 255}));  // beyond the ring
  }
}

}  // namespace
}  // namespace virelda::pdf
