#include "pdf/box_chart.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>
#include <vips/vips8>

#include "media/image_library.hpp"
#include "pdf/chart_pages.hpp"
#include "pdf/text_width.hpp"
#include "places/svg_elements.hpp"
#include "store/project.hpp"
#include "support/data_url.hpp"
#include "support/language.hpp"
#include "support/sample_trees.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using virelda::testing::elements_where;
using virelda::testing::svg_elements;
using virelda::testing::SvgElement;

// Jan and Maria with Anna and Piet, and around them the odd families that
// the charts must still read: a person who is both spouses, a family whose
// HUSB is a third person, a HUSB without a value, a CHIL that leads nowhere,
// notes by pointer and inline, and names that XML would not take as they are.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan Pieter /Smit/\n1 BIRT\n2 DATE 1920\n1 DEAT\n2 DATE 1990\n"
    "1 FAMS @F1@\n1 NOTE @N1@\n1 NOTE   \n1 NOTE @N9@\n1 NOTE Eerste regel\n2 CONT tweede\n"
    "0 @I2@ INDI\n1 NAME Maria /de Vries/\n1 BIRT\n2 DATE 1925\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Anna /Smit/\n1 BIRT\n2 DATE 1950\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Piet /Smit/\n1 BIRT\n2 DATE 1952\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1948\n2 PLAC Utrecht\n"
    "1 CHIL @I3@\n1 CHIL @I99@\n1 CHIL @I4@\n"
    "0 @N1@ NOTE Een notitie\n"
    "0 @I5@ INDI\n1 NAME Karel /d'Ørsted & Zn/\n1 BIRT\n2 DATE FROM 1900 TO 1910\n"
    "1 DEAT\n2 DATE TO 1950\n2 PLAC Gent\n1 FAMS @F2@\n1 FAMS @F3@\n1 FAMS @F4@\n1 FAMS @X1@\n"
    "0 @I6@ INDI\n1 NAME Lotte\x01 /Bel\x1b/\n"
    "0 @I7@ INDI\n1 NAME Bram /Groot/\n"
    "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I5@\n1 CHIL @I6@\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I6@\n"
    "0 @F4@ FAM\n1 HUSB\n1 WIFE @I6@\n"
    "0 @X1@ NOTE geen gezin\n"
    "0 TRLR\n";

store::Project project() {
  auto project = store::project_from_bytes(kTree);
  EXPECT_TRUE(project.has_value()) << (project ? "" : project.error());
  return project ? std::move(*project) : store::new_project();
}

ChartNode tree_of(const store::Project& tree, std::string_view xref, std::uint32_t generations) {
  auto node = build_chart_tree(tree, xref, "1", 0, generations, false, true);
  EXPECT_TRUE(node.has_value()) << xref;
  return node ? std::move(*node) : ChartNode{};
}

std::vector<SvgElement> parsed(const ChartDrawing& drawing) {
  const auto pages = split_chart_pages(drawing, PageMode::Fit);
  EXPECT_TRUE(pages.has_value());
  const auto elements = svg_elements(pages ? pages->front() : "");
  EXPECT_TRUE(elements.has_value()) << drawing.svg;
  return elements ? *elements : std::vector<SvgElement>{};
}

std::vector<std::string> attrs(const std::vector<SvgElement>& elements, std::string_view name,
                               const std::vector<std::string>& keys) {
  std::vector<std::string> out;
  for (const SvgElement& e : elements_where(elements, name)) {
    std::string line;
    for (const std::string& key : keys) line += (line.empty() ? "" : " ") + (key == "#text" ? e.text : e.attr(key));
    out.push_back(line);
  }
  return out;
}

ChartPerson someone(std::string given) {
  return {.given = std::move(given),
          .surname = "Smit",
          .suffix = "",
          .birth = "1900",
          .death = "",
          .notes = {},
          .photo = {},
          .birth_year = 1900};
}

TEST(ChartTree, ReadsNamesEventsNotesAndNumbers) {
  const store::Project tree = project();
  const ChartNode root = tree_of(tree, "@I1@", 3);
  EXPECT_EQ(root.person.surname, "Smit");
  EXPECT_EQ(root.person.given, "Jan Pieter");
  EXPECT_EQ(root.person.birth, "1920");
  EXPECT_THAT(root.person.notes, ElementsAre("Een notitie", "Eerste regel\ntweede"));
  EXPECT_FALSE(root.person.photo.has_value());
  ASSERT_EQ(root.families.size(), 1U);
  const ChartFamily& family = root.families.front();
  EXPECT_EQ(family.marriage, "1948, Utrecht");
  ASSERT_TRUE(family.partner.has_value());
  EXPECT_EQ(family.partner->surname, "de Vries");
  ASSERT_EQ(family.children.size(), 2U);  // @I99@ is no one and takes no number
  EXPECT_EQ(family.children[0].number, "1.1");
  EXPECT_EQ(family.children[1].number, "1.2");
  EXPECT_EQ(family.children[1].person.given, "Piet");
  EXPECT_EQ(family.children[1].depth, 1U);

  EXPECT_TRUE(tree_of(tree, "@I1@", 0).families.empty());
  EXPECT_FALSE(build_chart_tree(tree, "@F1@", "1", 0, 3, false, false).has_value());
  EXPECT_FALSE(chart_person(tree, "@I99@", false, false).has_value());
  EXPECT_FALSE(chart_person(tree, "", false, false).has_value());
}

// Both spouses the person: no partner; HUSB someone else: that one, even when
// the person is neither; HUSB without a value: no one, whatever WIFE says.
TEST(ChartTree, ThePartnerOfEachFamily) {
  const store::Project tree = project();
  const ChartNode karel = tree_of(tree, "@I5@", 2);
  ASSERT_EQ(karel.families.size(), 3U);  // @X1@ is a note
  EXPECT_FALSE(karel.families[0].partner.has_value());
  ASSERT_TRUE(karel.families[1].partner.has_value());
  EXPECT_EQ(karel.families[1].partner->given, "Bram");
  EXPECT_FALSE(karel.families[2].partner.has_value());
  EXPECT_EQ(karel.families[0].children.front().number, "1.1");
}

// The primary photo becomes a thumbnail of at most 160 pixels, cached beside
// the tree file; a photo whose file is gone is left out without an error.
TEST(ChartTree, PhotosAreThumbnailsBesideTheTree) {
  const virelda::testing::TempDir dir;
  media::start_image_library();
  const vips::VImage red =
      (vips::VImage::black(400, 500, vips::VImage::option()->set("bands", 3)) + std::vector<double>{200, 0, 0})
          .cast(VIPS_FORMAT_UCHAR);
  void* buffer = nullptr;
  std::size_t size = 0;
  red.write_to_buffer(".png", &buffer, &size);
  dir.write("foto.png", std::string(static_cast<const char*>(buffer), size));
  g_free(buffer);

  auto tree = store::project_from_bytes(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Anna /Smit/\n1 OBJE @M1@\n0 @I2@ INDI\n1 NAME Piet /Smit/\n1 OBJE @M2@\n"
      "0 @M1@ OBJE\n1 FILE foto.png\n2 FORM png\n0 @M2@ OBJE\n1 FILE weg.png\n2 FORM png\n0 TRLR\n");
  ASSERT_TRUE(tree.has_value()) << tree.error();
  tree->path = dir / "stamboom.ged";

  const auto anna = chart_person(*tree, "@I1@", true, false);
  ASSERT_TRUE(anna.has_value());
  ASSERT_TRUE(anna->photo.has_value());
  const std::string bytes = virelda::testing::data_url_bytes(*anna->photo);
  const vips::VImage thumbnail = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "").copy_memory();
  EXPECT_EQ(thumbnail.width(), 128);
  EXPECT_EQ(thumbnail.height(), 160);
  EXPECT_TRUE(std::filesystem::is_directory(dir / ".thumbs"));
  EXPECT_FALSE(chart_person(*tree, "@I1@", false, false)->photo.has_value());
  EXPECT_FALSE(chart_person(*tree, "@I2@", true, false)->photo.has_value());
}

// Cousins who married: Quinten descends from Roos through Bart and Carla,
// Pia through An; their son Zeno has a son Wout. Zeno is reached in three
// generations through Pia and in four through Quinten, whose line comes first.
constexpr std::string_view kCousins =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Roos /Aerts/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bart /Aerts/\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I3@ INDI\n1 NAME An /Aerts/\n1 FAMC @F1@\n1 FAMS @F4@\n"
    "0 @I4@ INDI\n1 NAME Carla /Aerts/\n1 FAMC @F2@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Quinten /Claes/\n1 FAMC @F3@\n1 FAMS @F5@\n"
    "0 @I6@ INDI\n1 NAME Pia /Dierckx/\n1 FAMC @F4@\n1 FAMS @F5@\n"
    "0 @I7@ INDI\n1 NAME Zeno /Claes/\n1 BIRT\n2 DATE 1991\n2 PLAC Gent\n1 FAMC @F5@\n1 FAMS @F6@\n"
    "0 @I8@ INDI\n1 NAME Wout /Claes/\n1 FAMC @F6@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I4@\n"
    "0 @F3@ FAM\n1 WIFE @I4@\n1 CHIL @I5@\n"
    "0 @F4@ FAM\n1 WIFE @I3@\n1 CHIL @I6@\n"
    "0 @F5@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 MARR\n2 DATE 1990\n1 CHIL @I7@\n"
    "0 @F6@ FAM\n1 HUSB @I7@\n1 CHIL @I8@\n"
    "0 TRLR\n";

// Every node of the tree as "number name", with "> first" for one met again.
void list_nodes(const ChartNode& node, std::vector<std::string>& out) {
  out.push_back(node.number + " " + node.person.given + (node.first.empty() ? "" : " > " + node.first));
  for (const ChartFamily& family : node.families) {
    for (const ChartNode& child : family.children) list_nodes(child, out);
  }
}

// Zeno is described where the fewest generations lead to him, under Pia,
// with his son; under Quinten he only points there. A loop in the data (a
// man his own son) ends the same way.
TEST(ChartTree, APersonMetAlongTwoLinesIsDescribedOnce) {
  auto cousins = store::project_from_bytes(kCousins);
  ASSERT_TRUE(cousins.has_value());
  std::vector<std::string> nodes;
  list_nodes(tree_of(*cousins, "@I1@", 10), nodes);
  EXPECT_THAT(nodes, ElementsAre("1 Roos", "1.1 Bart", "1.1.1 Carla", "1.1.1.1 Quinten", "1.1.1.1.1 Zeno > 1.2.1.1",
                                 "1.2 An", "1.2.1 Pia", "1.2.1.1 Zeno", "1.2.1.1.1 Wout"));

  auto loop = store::project_from_bytes(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Ad /Lus/\n1 FAMC @F1@\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n0 TRLR\n");
  ASSERT_TRUE(loop.has_value());
  nodes.clear();
  list_nodes(tree_of(*loop, "@I1@", 50), nodes);
  EXPECT_THAT(nodes, ElementsAre("1 Ad", "1.1 Ad > 1"));
}

// The date worded in the language of the report, the place without its empty
// parts.
TEST(ChartTree, DatePlaceTexts) {
  using gedcom::EventSummary;
  struct Case {
    std::optional<EventSummary> event;
    const char* english;
    const char* dutch;
  };
  const Case cases[] = {
      {EventSummary{.date = "12 MAR 1900", .place = "Amsterdam"}, "12 March 1900, Amsterdam",
       "12 maart 1900, Amsterdam"},
      {EventSummary{.date = "ABT    1900", .place = ""}, "about 1900", "omstreeks 1900"},
      {EventSummary{.date = "", .place = "Amsterdam"}, "Amsterdam", "Amsterdam"},
      {EventSummary{.date = "4 AUG 1900", .place = " ,,London,England"}, "4 August 1900, London, England",
       "4 augustus 1900, London, England"},
      {EventSummary{.date = "1900", .place = ", ,"}, "1900", "1900"},
      {EventSummary{.date = "", .place = "Richmond Palace,,England"}, "Richmond Palace, England",
       "Richmond Palace, England"},
      {EventSummary{.date = "in de zomer", .place = "Gent"}, "in de zomer, Gent", "in de zomer, Gent"},
      {std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_place_text(c.event), c.english);
    const virelda::testing::InDutch dutch;
    EXPECT_EQ(date_place_text(c.event), c.dutch);
  }
}

// The years come from the dates as stored, whatever their printed words.
TEST(ChartTree, LifeYears) {
  const store::Project tree = project();
  const virelda::testing::InDutch dutch;
  const auto years = [&](std::string_view xref) { return life_years_label(*chart_person(tree, xref, false, false)); };
  EXPECT_EQ(years("@I1@"), "1920 – 1990");
  EXPECT_EQ(years("@I2@"), "1925");
  EXPECT_EQ(chart_person(tree, "@I5@", false, false)->birth, "van 1900 tot 1910");
  EXPECT_EQ(years("@I5@"), "1900 – 1950");
  EXPECT_EQ(years("@I6@"), "");
  ChartPerson died;
  died.death_year = 1950;
  EXPECT_EQ(life_years_label(died), " – 1950");
}

TEST(BoxChart, TheDescendantChartOfJanAndMaria) {
  const store::Project tree = project();
  const ChartNode root = tree_of(tree, "@I1@", 3);
  EXPECT_EQ(chart_subtree_width(root), 2.0F);
  EXPECT_EQ(chart_levels(root), 2U);
  const ChartDrawing drawing = draw_descendant_boxes(root, false);
  EXPECT_EQ(drawing.width, 273.0F);
  EXPECT_EQ(drawing.height, 186.0F);
  EXPECT_EQ(drawing.boxes, 4U);

  const auto elements = parsed(drawing);
  EXPECT_THAT(attrs(elements, "rect", {"x", "y", "width", "height"}),
              ElementsAre("86.5 2 44 16", "136.5 2 44 16", "86.5 32 44 16", "136.5 32 44 16"));
  EXPECT_THAT(
      attrs(elements, "text", {"x", "y", "#text"}),
      ElementsAre("88 6 SMIT", "88 9.5 Jan Pieter", "88 13 1920 – 1990", "88 16 1", "138 6 DE VRIES", "138 9.5 Maria",
                  "138 13 1925", "138 16 ", "133 21 ∞ 1948, Utrecht", "88 36 SMIT", "88 39.5 Anna", "88 43 1950",
                  "88 46 1.1", "138 36 SMIT", "138 39.5 Piet", "138 43 1952", "138 46 1.2"));
  EXPECT_THAT(attrs(elements, "path", {"d"}), ElementsAre("M134.5 10 H136.5", "M134.5 18 V23.5", "M108.5 23.5 H158.5",
                                                          "M108.5 23.5 V34", "M158.5 23.5 V34"));
  // The elements follow one another without white space.
  EXPECT_EQ(drawing.svg.find('\n'), std::string::npos);
  EXPECT_EQ(drawing.svg.find("> <"), std::string::npos);
}

// Karel: a family without partner (drop from his own box) with a child, then
// two with partners. Three columns for the group, the second partner at
// left + 2 pitches + 2; the surname escaped and control characters gone.
TEST(BoxChart, PartnersAndDropsOfSeveralFamilies) {
  const store::Project tree = project();
  const ChartNode karel = tree_of(tree, "@I5@", 1);
  EXPECT_EQ(chart_subtree_width(karel), 2.0F);  // one partner + 1 > one child
  ChartDrawing drawing;
  write_tree_chart(drawing, karel, 0, 50, 44);
  EXPECT_THAT(drawing.svg, HasSubstr(">D'ØRSTED &amp; ZN</text>"));
  EXPECT_THAT(drawing.svg, HasSubstr(">1900 – 1950</text>"));
  const auto elements = parsed(drawing);
  // Group of two columns in a span of two: left = 0; the child under Karel.
  EXPECT_THAT(attrs(elements, "rect", {"x", "y"}), ElementsAre("2 2", "2 32", "52 2"));
  EXPECT_THAT(attrs(elements, "text", {"#text"}), ::testing::Contains("BEL"));
  EXPECT_THAT(attrs(elements, "text", {"#text"}), ::testing::Contains("Lotte"));
  EXPECT_THAT(attrs(elements, "path", {"d"}),
              ElementsAre("M24 18 V23.5", "M24 23.5 H24", "M24 23.5 V34", "M50 10 H52"));

  // Two partners: three columns; each drop point at its partner's slot.
  ChartNode two = karel;
  two.families = {ChartFamily{.xref = "", .marriage = "", .children = {}, .partner = karel.families[1].partner},
                  ChartFamily{.xref = "",
                              .marriage = "1970",
                              .children = {karel.families[0].children.front()},
                              .partner = karel.families[1].partner}};
  EXPECT_EQ(chart_subtree_width(two), 3.0F);
  ChartDrawing second;
  write_tree_chart(second, two, 10, 50, 44);
  const auto second_elements = parsed(second);
  EXPECT_THAT(attrs(second_elements, "rect", {"x"}), ElementsAre("12", "62", "112", "12"));
  EXPECT_THAT(attrs(second_elements, "path", {"d"}),
              ElementsAre("M60 10 H62", "M110 10 H112", "M110 18 V23.5", "M34 23.5 H110", "M34 23.5 V34"));
  EXPECT_THAT(attrs(second_elements, "text", {"x", "y", "#text"}), ::testing::Contains("58.5 21 ∞ "));
}

// The boxes of a drawing by their top-left corner, with the label under the
// names: a number for a descendant, nothing for a partner.
struct DrawnBox {
  float x = 0;
  float y = 0;
  float width = 0;
  std::string label;
};

std::vector<DrawnBox> drawn_boxes(const std::vector<SvgElement>& elements) {
  std::vector<DrawnBox> boxes;
  for (const SvgElement& rect : elements_where(elements, "rect", "height", "16"))
    boxes.push_back({std::stof(rect.attr("x")), std::stof(rect.attr("y")), std::stof(rect.attr("width")), ""});
  for (const SvgElement& text : elements_where(elements, "text", "font-size", "1.8")) {
    const float x = std::stof(text.attr("x"));
    const float y = std::stof(text.attr("y"));
    for (DrawnBox& box : boxes) {
      if (box.y + 14 == y && x > box.x && x < box.x + box.width) box.label = text.text;
    }
  }
  return boxes;
}

// Where each line down to a child row ends: the box under its end, by label,
// or "(none)".
std::vector<std::string> line_ends(const std::vector<SvgElement>& elements) {
  const std::vector<DrawnBox> boxes = drawn_boxes(elements);
  std::vector<std::string> ends;
  static const std::regex down(R"(M([-\d.]+) ([-\d.]+) V([-\d.]+))");
  for (const SvgElement& path : elements_where(elements, "path")) {
    std::smatch m;
    const std::string d = path.attr("d");
    if (!std::regex_match(d, m, down)) continue;
    const float x = std::stof(m[1]);
    const float bottom = std::stof(m[3]);
    // The drop from a parent ends on the rail; a line to a child just
    // inside the top of a box of the row below.
    if (std::fmod(bottom - 4, kBoxRowPitch) != 0) continue;
    std::string end = "(none)";
    for (const DrawnBox& box : boxes) {
      if (box.y == bottom - 2 && x >= box.x && x <= box.x + box.width) end = box.label;
    }
    ends.push_back(end);
  }
  return ends;
}

// Ben has two wives, so his box stands left of the middle of his group: the
// line from his father ends on Ben's box, never on a wife's.
TEST(BoxChart, AChildsLineEndsOnTheChildsBox) {
  ChartNode ben{.person = someone("Ben"), .number = "1.1", .families = {}, .depth = 1, .first = {}};
  for (const char* wife : {"Eva", "Ida"})
    ben.families.push_back({.xref = "", .marriage = "", .children = {}, .partner = someone(wife)});
  ChartNode root{.person = someone("Jan"), .number = "1", .families = {}, .depth = 0, .first = {}};
  root.families.push_back({.xref = "", .marriage = "", .children = {ben, ben}, .partner = someone("Mia")});
  root.families.front().children.back().number = "1.2";
  const ChartDrawing drawing = draw_descendant_boxes(root, false);
  EXPECT_THAT(line_ends(parsed(drawing)), ElementsAre("1.1", "1.2"));
}

// George III's descendants over ten generations, as the parenteel draws
// them: every line down ends on the box of a numbered descendant.
TEST(BoxChart, InGeorgeIIIsChartEveryLineEndsOnAChild) {
  auto royal = virelda::testing::sample_tree("royal92.ged");
  if (!royal) GTEST_SKIP() << "no public test data";
  const ChartDrawing drawing = draw_descendant_boxes(tree_of(*royal, "@I130@", 10), false);
  const auto elements = svg_elements(R"(<svg xmlns="http://www.w3.org/2000/svg">)" + drawing.svg + "</svg>");
  ASSERT_TRUE(elements.has_value());
  const std::vector<std::string> ends = line_ends(*elements);
  EXPECT_GT(ends.size(), 300U);
  for (const std::string& end : ends) EXPECT_TRUE(end.starts_with("1.")) << end;
}

// With a photo the picture is cut to its own clip path; the ids continue
// over every box of the drawing, also over a second call.
TEST(BoxChart, PhotosAreClippedWithIdsUniqueInTheDrawing) {
  const ChartPerson person{.given = "Anna",
                           .surname = "Smit",
                           .suffix = "",
                           .birth = "",
                           .death = "",
                           .notes = {},
                           .photo = "data:image/png;base64,iVBO"};
  ChartDrawing drawing;
  write_person_box(drawing, person, 10, 20, 52, "1");
  write_person_box(drawing, ChartPerson{}, 70, 20, 52, "");
  write_person_box(drawing, person, 130, 20, 52, "1.1");
  const auto elements = parsed(drawing);
  EXPECT_THAT(attrs(elements, "clipPath", {"id"}), ElementsAre("c1", "c3"));
  EXPECT_THAT(attrs(elements, "image", {"href", "x", "y", "width", "height", "preserveAspectRatio", "clip-path"}),
              ElementsAre("data:image/png;base64,iVBO 11 21 11.2 14 xMidYMid slice url(#c1)",
                          "data:image/png;base64,iVBO 131 21 11.2 14 xMidYMid slice url(#c3)"));
  EXPECT_THAT(attrs(elements, "text", {"x"}),
              ElementsAreArray(std::vector<std::string>{"23.7", "23.7", "23.7", "23.7", "71.5", "71.5", "71.5", "71.5",
                                                        "143.7", "143.7", "143.7", "143.7"}));
}

// A name longer than its box is cut there with an ellipsis, so that it never
// runs into the next box; the suffix follows the given names. The box is one
// item of the drawing, its elements and its rectangle.
TEST(BoxChart, LongNamesAreCutToTheBoxAndTheSuffixFollowsTheGivenNames) {
  const ChartPerson person{.given = "Frederick William Victor Albert Christian",
                           .surname = "Mountbatten-Windsor of Saxe-Coburg",
                           .suffix = "Jr.",
                           .birth = "1900",
                           .death = "1950",
                           .notes = {},
                           .photo = {},
                           .birth_year = 1900,
                           .death_year = 1950};
  ChartDrawing drawing{.svg = "<path/>", .boxes = 0, .width = 0, .height = 0, .items = {}};
  write_person_box(drawing, person, 10, 20, 44, "1.6.5.2.1.1.1");
  const auto elements = parsed(drawing);
  const auto texts = elements_where(elements, "text");
  ASSERT_EQ(texts.size(), 4U);
  EXPECT_EQ(texts[0].text, "MOUNTBATTEN-WINDSOR OF…");
  EXPECT_TRUE(texts[1].text.starts_with("Frederick William Victor Albert")) << texts[1].text;
  EXPECT_TRUE(texts[1].text.ends_with("…")) << texts[1].text;
  EXPECT_EQ(fit_text("Short Jr.", 100, 2.4F, Weight::Regular), "Short Jr.");
  const float sizes[] = {2.6F, 2.4F, 2.2F, 1.8F};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Weight weight = i == 0 ? Weight::Bold : Weight::Regular;
    EXPECT_LE(std::stof(texts[i].attr("x")) + text_width(texts[i].text, sizes[i], weight), 10 + 44 - 1) << i;
  }
  ASSERT_EQ(drawing.items.size(), 1U);
  const ChartItem& item = drawing.items.front();
  EXPECT_EQ(std::vector<float>({item.x, item.y, item.width, item.height}), std::vector<float>({10, 20, 44, 16}));
  EXPECT_EQ(item.begin, 7U);
  EXPECT_EQ(item.end, drawing.svg.size());
  EXPECT_TRUE(drawing.svg.substr(item.begin).starts_with("<rect"));

  ChartDrawing plain;
  write_person_box(
      plain,
      {.given = "Joseph", .surname = "Kennedy", .suffix = "Jr.", .birth = "", .death = "", .notes = {}, .photo = {}}, 0,
      0, 44, "");
  EXPECT_EQ(elements_where(parsed(plain), "text")[1].text, "Joseph Jr.");
}

// The labels of the boxes a page shows: the fourth text of each box.
std::vector<std::string> box_labels(const std::string& page) {
  const auto elements = svg_elements(page);
  EXPECT_TRUE(elements.has_value()) << page.substr(0, 200);
  std::vector<std::string> labels;
  for (const SvgElement& text : elements_where(*elements, "text", "font-size", "1.8")) labels.push_back(text.text);
  return labels;
}

// Eight full generations do not read on one page: the chart is cut into a
// chart of the first four generations and, for each person at its edge, one
// of his or her ancestors, and so on. Every person stands on a page; a
// person whose line goes on says so after his or her number and heads a
// chart of his or her own. Each page reads: at most 1.5 times smaller.
TEST(BoxChart, ALargeAncestorChartIsCutAlongItsLines) {
  AncestorTable table;
  for (std::uint32_t n = 1; n < 256; ++n) table.emplace(n, someone("P" + std::to_string(n)));
  for (const PageMode mode : {PageMode::Fit, PageMode::Tile}) {
    SCOPED_TRACE(app::choice_text(mode));
    const auto pages = ancestor_chart_pages(table, 8, false, mode);
    ASSERT_TRUE(pages.has_value()) << pages.error();
    EXPECT_LT(pages->pages.size(), 20U);
    std::map<std::string, int> seen;
    for (const std::string& page : pages->pages) {
      const auto elements = svg_elements(page);
      ASSERT_TRUE(elements.has_value());
      std::istringstream view(elements->front().attr("viewBox"));
      float x = 0, y = 0, w = 0, h = 0;
      view >> x >> y >> w >> h;
      EXPECT_LE(w, kPageViewWidth * kMaxChartShrink + 1e-3F);
      for (const std::string& label : box_labels(page)) ++seen[label];
    }
    EXPECT_THAT(box_labels(pages->pages.front()), ElementsAre("1", "2", "3", "4", "5", "6", "7", "8 →", "9 →", "10 →",
                                                              "11 →", "12 →", "13 →", "14 →", "15 →"));
    for (std::uint32_t n = 1; n < 256; ++n) {
      const std::string number = std::to_string(n);
      const int shown = seen[number] + seen[number + " →"];
      // The edge of one chart heads the next: numbers 8 to 15 and 64 to 127 twice.
      EXPECT_EQ(shown, (n >= 8 && n < 16) || (n >= 64 && n < 128) ? 2 : 1) << n;
    }
  }
}

// A wide and shallow descendant chart is cut below each child of the root
// into pieces that are set several to a page.
TEST(BoxChart, AWideDescendantChartIsCutIntoPiecesSetSeveralToAPage) {
  ChartNode root{.person = someone("Root"), .number = "1", .families = {}, .depth = 0, .first = {}};
  ChartFamily family{.xref = "@F1@", .marriage = "", .children = {}, .partner = someone("Partner")};
  for (int i = 1; i <= 12; ++i) {
    ChartNode child{.person = someone("C" + std::to_string(i)),
                    .number = "1." + std::to_string(i),
                    .families = {},
                    .depth = 1,
                    .first = {}};
    ChartFamily own{.xref = "", .marriage = "", .children = {}, .partner = std::nullopt};
    for (int j = 1; j <= 6; ++j) {
      own.children.push_back({.person = someone("G"),
                              .number = child.number + "." + std::to_string(j),
                              .families = {},
                              .depth = 2,
                              .first = {}});
    }
    child.families.push_back(std::move(own));
    family.children.push_back(std::move(child));
  }
  root.families.push_back(std::move(family));
  const auto pages = descendant_chart_pages(root, false, PageMode::Fit);
  ASSERT_TRUE(pages.has_value()) << pages.error();
  std::size_t shown = 0;
  std::size_t pieces = 0;
  for (const std::string& page : pages->pages) {
    shown += box_labels(page).size();
    const auto elements = svg_elements(page);
    pieces += elements_where(*elements, "svg").size() - 1;
  }
  // The root, its partner and the children, each child again at the head of
  // its piece, and 72 grandchildren.
  EXPECT_EQ(shown, 2U + 12 + 12 + 72);
  EXPECT_LT(pages->pages.size(), pieces);
  EXPECT_EQ(pages->pieces, 13U);  // the root's and one from each child
}

// A chart that even cut into pieces would take more pages than any printed
// chart needs is refused in both modes, rather than shrunk onto one page as
// hairlines.
TEST(BoxChart, AChartOfTooManyPagesIsRefusedInBothModes) {
  ChartNode root{.person = someone("Root"), .number = "1", .families = {}, .depth = 0, .first = {}};
  ChartFamily family{.xref = "@F1@", .marriage = "", .children = {}, .partner = std::nullopt};
  for (int i = 1; i <= 20000; ++i) {
    family.children.push_back(
        {.person = someone("C"), .number = "1." + std::to_string(i), .families = {}, .depth = 1, .first = {}});
  }
  root.families.push_back(std::move(family));
  for (const PageMode mode : {PageMode::Fit, PageMode::Tile}) {
    SCOPED_TRACE(app::choice_text(mode));
    const auto pages = descendant_chart_pages(root, false, mode);
    ASSERT_FALSE(pages.has_value()) << pages->pages.size() << " pages";
    EXPECT_EQ(pages.error(), too_many_chart_pages(mode));
  }
}

}  // namespace
}  // namespace virelda::pdf
