/*
 * Tests the steps from a family tree to a typeset report: choosing and numbering the persons,
 * refusing reports that are too large, drawing the ancestor charts, and writing the JSON entries
 * and the map page. Small GEDCOM texts become projects through project_of(), and options() gives
 * settings that a test can then change. report_content() picks the entries, prepare_report() turns
 * them into inputs and files, and build_report() goes on to the typeset document. The language
 * flag base::DUTCH is shared by the whole process, so the tests that set it use a fixture that
 * clears it.
 */
#include "pdf/report_builder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/texts.hpp"
#include "pdf/box_chart.hpp"
#include "pdf/fan_chart.hpp"
#include "report_family.hpp"
#include "store/project.hpp"
#include "support/progress_recorder.hpp"

namespace virelda::pdf {
namespace {

using app::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

store::Project project_of(std::string_view gedcom) {
  auto project = store::project_from_bytes(gedcom);
  EXPECT_TRUE(project.has_value()) << (project ? "" : project.error());
  return project ? std::move(*project) : store::new_project();
}

// Settings for a text report with notes and without charts, photos or map. generations counts
// differently by direction: upwards it includes the root, so 2 gives the root and the parents;
// downwards it counts what is below the root, so 0 gives the root alone.
ExportOptions options(std::string xref, ReportDirection direction, std::uint32_t generations) {
  return {.xref = std::move(xref),
          .direction = direction,
          .generations = generations,
          .text = true,
          .chart = false,
          .photos = false,
          .notes = true,
          .page_mode = PageMode::Fit,
          .radial = false,
          .map = false,
          .family_photos = {},
          .out_path = {}};
}

class Language : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so Dutch can't leak into later tests that expect English
  // texts.
  ~Language() override { base::DUTCH = false; }
};

// "<label>: <number> <SURNAME given> [marriage]; …" per section.
std::vector<std::string> sections(const ReportContent& content) {
  // The surname is left out and an empty marriage gets no brackets, so entries read "2 Hendrik
  // [1980, Leiden]" and "3 Johanna".
  std::vector<std::string> out;
  for (const json& section : content.generations) {
    std::string line = section["label"].get<std::string>() + ":";
    for (const json& p : section["persons"]) {
      line += " " + p["number"].get<std::string>() + " " + p["given"].get<std::string>();
      if (const std::string m = p["marriage"].get<std::string>(); !m.empty()) line += " [" + m + "]";
    }
    out.push_back(line);
  }
  return out;
}

using ReportContentTest = Language;

// The father of n has number 2n and the mother 2n + 1: Hendrik is 2, his parents are 4 and 5,
// Johanna's are 6 and 7. The marriage text stands with the even number, so Johanna and Grietje
// have none.
TEST_F(ReportContentTest, AKwartierstaatNumbersTheAncestorsAndPutsEachMarriageWithTheHusband) {
  const store::Project tree = project_of(testing::kReportFamily);
  base::DUTCH = true;
  auto dutch = report_content(tree, options("@I1@", ReportDirection::Up, 10));
  ASSERT_TRUE(dutch.has_value()) << dutch.error();
  EXPECT_EQ(dutch->title, "Kwartierstaat van Lotte Verbeek");
  EXPECT_EQ(dutch->root, "Lotte Verbeek");
  EXPECT_TRUE(dutch->up);
  // Sections stop at the first generation without anyone.
  EXPECT_THAT(sections(*dutch),
              ElementsAre("Generatie 0 — Proband: 1 Lotte", "Generatie 1 — Ouders: 2 Hendrik [1980, Leiden] 3 Johanna",
                          "Generatie 2 — Grootouders: 4 Willem [1950, Utrecht] 5 Grietje 6 Cornelis [Delft] 7 Maria",
                          "Generatie 3 — Overgrootouders: 8 Jacobus"));
  // Comparing the dumped text also fixes the order of the keys, with marriage after the person's
  // own fields.
  EXPECT_EQ(dutch->generations[1]["persons"][0].dump(),
            R"({"number":"2","given":"Hendrik","surname":"Verbeek","birth":"1955, Utrecht","death":"",)"
            R"("notes":["Timmerman in Utrecht"],"marriage":"1980, Leiden"})");

  // The same project now gives English texts, so the language is read when the content is made and
  // not when the tree is loaded.
  base::DUTCH = false;
  auto english = report_content(tree, options("@I1@", ReportDirection::Up, 2));
  ASSERT_TRUE(english.has_value()) << english.error();
  EXPECT_EQ(english->title, "Ancestors of Lotte Verbeek");
  EXPECT_THAT(sections(*english), ElementsAre("Generation 0 — Subject: 1 Lotte",
                                              "Generation 1 — Parents: 2 Hendrik [1980, Leiden] 3 Johanna"));
}

// A child's number is the parent's number, a dot and a rank, with one count for the person and not
// one per marriage: Hendrik's children are 1.1 and 1.2. A marriage without a known partner still
// gets its own line.
TEST_F(ReportContentTest, AParenteelNumbersTheChildrenAcrossTheFamilies) {
  const store::Project tree = project_of(testing::kReportFamily);
  base::DUTCH = true;
  auto content = report_content(tree, options("@I2@", ReportDirection::Down, 3));
  ASSERT_TRUE(content.has_value()) << content.error();
  EXPECT_EQ(content->title, "Parenteel van Hendrik Verbeek");
  EXPECT_FALSE(content->up);
  ASSERT_EQ(content->generations.size(), 2U);
  const json& hendrik = content->generations[0]["persons"][0];
  // One marriage a line; the template sets "∞" before each.
  EXPECT_EQ(hendrik["marriage"], "DE WIT Johanna — 1980, Leiden\n(onbekende partner)");
  EXPECT_EQ(hendrik["children"], "1.1 Lotte Verbeek, 1.2 Sanne Verbeek");
  EXPECT_THAT(sections(*content),
              ElementsAre("Generatie 0: 1 Hendrik [DE WIT Johanna — 1980, Leiden\n(onbekende partner)]",
                          "Generatie 1: 1.1 Lotte 1.2 Sanne"));
  base::DUTCH = false;
  // With 0 generations below him Hendrik stands alone, and his marriage text is empty too:
  // sections() prints no brackets after his name.
  auto english = report_content(tree, options("@I2@", ReportDirection::Down, 0));
  ASSERT_TRUE(english.has_value());
  EXPECT_EQ(english->title, "Descendants of Hendrik Verbeek");
  EXPECT_THAT(sections(*english), ElementsAre("Generation 0: 1 Hendrik"));
}

// A son named after his father keeps his suffix everywhere the entries name
// him; a name without a surname has no blank where it would stand.
TEST(ReportContent, NamesKeepTheirSuffixAndLoseTheBlanksOfEmptyParts) {
  // The suffix is written in two ways: after the slashes of NAME for the son, and in an NSFX line
  // for Rose. "Ethelred_II //" and "Emma of_Normandy" are two forms of a name without a surname.
  const store::Project tree = project_of(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n"
      "0 @I1@ INDI\n1 NAME Joseph Patrick /Kennedy/\n1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @I2@ INDI\n1 NAME Joseph Patrick /Kennedy/ Jr.\n1 FAMC @F1@\n"
      "0 @I3@ INDI\n1 NAME Ethelred_II //\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 NAME Rose /Fitzgerald/\n2 NSFX Sr.\n1 FAMS @F1@\n"
      "0 @I5@ INDI\n1 NAME Emma of_Normandy\n1 FAMS @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 MARR\n2 DATE 1914\n2 PLAC Boston,,MA\n1 CHIL @I2@\n1 CHIL @I3@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n0 TRLR\n");
  auto content = report_content(tree, options("@I1@", ReportDirection::Down, 2));
  ASSERT_TRUE(content.has_value()) << content.error();
  const json& father = content->generations[0]["persons"][0];
  EXPECT_FALSE(father.contains("suffix"));
  // The empty part of "Boston,,MA" drops out with its comma. Emma's family has no MARR line, so
  // her entry ends after the name, without a dash.
  EXPECT_EQ(father["marriage"], "FITZGERALD Rose Sr. — 1914, Boston, MA\nEmma of_Normandy");
  EXPECT_EQ(father["children"], "1.1 Joseph Patrick Kennedy Jr., 1.2 Ethelred_II");
  const json& son = content->generations[1]["persons"][0];
  EXPECT_EQ(son["given"], "Joseph Patrick");
  EXPECT_EQ(son["suffix"], "Jr.");
  // Listed names put the surname first, in capitals. With the surname or the given name empty, no
  // blank may remain in its place.
  EXPECT_EQ(listed_name("Ethelred_II", ""), "Ethelred_II");
  EXPECT_EQ(listed_name("", "Kennedy", "Jr."), "KENNEDY Jr.");
}

TEST(ReportContent, TheLabelsOfDeepGenerationsAndAFatherWhoIsHisOwnFather) {
  // Each generation holds one person, 2^g, however far the walk goes.
  const store::Project tree = project_of(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Ad /Lus/\n1 FAMC @F1@\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n0 TRLR\n");
  // 31 generations are 0 to 30; a request for 32 is refused. Going from father to father doubles
  // the number each time, so the last person is 2^30 = 1073741824.
  auto content = report_content(tree, options("@I1@", ReportDirection::Up, 31));
  ASSERT_TRUE(content.has_value()) << content.error();
  ASSERT_EQ(content->generations.size(), 31U);
  EXPECT_EQ(content->generations[7]["label"], "Generation 7 — 5× great-grandparents");
  EXPECT_EQ(content->generations[8]["label"], "Generation 8 — Ancestors");
  EXPECT_EQ(content->generations[30]["persons"][0]["number"], "1073741824");
}

// A tree of `count` persons, @I1@ to @I{count}@: with `line` a line of
// descent, each the only child of the one before; else all but the first the
// children of @I1@.
std::string descendants(std::size_t count, bool line) {
  // descendants(3, true) makes @I1@ to @I3@ and @F1@ to @F3@: each person is the husband in the
  // family of the same number and, after the first, a child in the one before. Without line, @F1@
  // is the one family.
  const auto family = [](std::size_t n) { return "@F" + std::to_string(n) + "@"; };
  const auto person = [](std::size_t n) { return "@I" + std::to_string(n) + "@"; };
  std::string records;
  for (std::size_t i = 1; i <= count; ++i) {
    records += "0 " + person(i) + " INDI\n1 NAME P" + std::to_string(i) + " /Lus/\n";
    if (i > 1) records += "1 FAMC " + family(line ? i - 1 : 1) + "\n";
    if (line || i == 1) records += "1 FAMS " + family(i) + "\n";
  }
  for (std::size_t i = 1; i <= count; ++i) {
    // The last family names a child @I{count + 1}@ for whom no person record is written; a walk to
    // the end of the line meets that gap.
    if (line) records += "0 " + family(i) + " FAM\n1 HUSB " + person(i) + "\n1 CHIL " + person(i + 1) + "\n";
  }
  if (!line) {
    records += "0 " + family(1) + " FAM\n1 HUSB " + person(1) + "\n";
    for (std::size_t i = 2; i <= count; ++i) records += "1 CHIL " + person(i) + "\n";
  }
  return "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n" + records + "0 TRLR\n";
}

TEST(ReportContent, ReportsBeyondTheirLimitsAreRefused) {
  // Ad is both parents of himself: each generation doubles.
  const store::Project doubling = project_of(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Ad /Lus/\n1 FAMC @F1@\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 CHIL @I1@\n0 TRLR\n");
  // The line has kMaxChartDepth + 1 generations below the root, so the tree doesn't run out before
  // the depth that must be refused. full has exactly kMaxReportEntries persons, the root included,
  // and wide has one more.
  const store::Project line = project_of(descendants(kMaxChartDepth + 2, true));
  const store::Project wide = project_of(descendants(kMaxReportEntries + 1, false));
  const store::Project full = project_of(descendants(kMaxReportEntries, false));
  struct Case {
    const store::Project* tree;
    ReportDirection direction;
    std::uint32_t generations;
    std::string expected;  // the refusal, or the number of sections
  };
  // Upwards, n generations of the doubling tree hold 2^n - 1 entries: 4095 for 12, which passes,
  // and 8191 for 13, which doesn't. At 32 the refusal names the generations, although the entries
  // are too many as well, so that limit takes precedence.
  const Case cases[] = {
      {&doubling, ReportDirection::Up, 32, std::string(kTooManyAncestorGenerations)},
      {&doubling, ReportDirection::Up, 4'000'000'000, std::string(kTooManyAncestorGenerations)},
      {&doubling, ReportDirection::Up, 12, "12"},  // 4095 persons
      {&doubling, ReportDirection::Up, 13, std::string(kTooManyReportEntries)},
      {&doubling, ReportDirection::Up, 31, std::string(kTooManyReportEntries)},
      // Descendants: Ad is his own child, met again at once, so the line ends.
      {&doubling, ReportDirection::Down, 4'000'000'000, "2"},
      // A parenteel counts generations below the root, so 32 is no problem.
      {&line, ReportDirection::Down, 32, "33"},
      {&line, ReportDirection::Down, kMaxChartDepth, std::to_string(kMaxChartDepth + 1)},
      {&line, ReportDirection::Down, kMaxChartDepth + 1, std::string(kTooManyReportEntries)},
      {&full, ReportDirection::Down, 1, "2"},
      {&wide, ReportDirection::Down, 1, std::string(kTooManyReportEntries)},
  };
  for (const Case& c : cases) {
    auto content = report_content(*c.tree, options("@I1@", c.direction, c.generations));
    // One string covers both outcomes: a report that should have been refused shows up as its
    // number of sections, and a wrong refusal as its message.
    EXPECT_EQ(content ? std::to_string(content->generations.size()) : content.error(), c.expected)
        << app::choice_text(c.direction) << " " << c.generations;
  }
}

TEST(ReportContent, ARootThatIsNoPersonIsNotFoundInOneClosedProgressJob) {
  const store::Project tree = project_of(testing::kReportFamily);
  auto& recorder = virelda::testing::progress_recorder();
  // Empties the recorder of events from before this test, which would spoil the count below.
  recorder.take();
  for (const char* xref : {"@F1@", "@X9@", ""}) {
    for (const ReportDirection direction : {ReportDirection::Up, ReportDirection::Down}) {
      auto report = build_report(tree, options(xref, direction, 3), std::nullopt);
      ASSERT_FALSE(report.has_value());
      EXPECT_EQ(report.error(), "persoon niet gevonden");
    }
  }
  const std::vector<std::string> events = recorder.take();
  // Three roots in two directions make 6 builds, with a start and a finish for each: 12 events.
  // The finish has to come on the error path too, or the job would stay open.
  ASSERT_EQ(events.size(), 12U);
  EXPECT_EQ(events[0], "Laying out the report (Typst)… 0/0");
  EXPECT_EQ(events[1], " 0/0 finished");
}

TEST(ReportContent, ChartsFollowTheGenerationsAskedForAndComeBoxesFirst) {
  const store::Project tree = project_of(testing::kReportFamily);
  ExportOptions both = options("@I1@", ReportDirection::Up, 3);
  // With chart and radial both on there is one page of boxes and one with the fan, told apart by
  // the circle that the box chart lacks.
  both.chart = true;
  both.radial = true;
  auto content = report_content(tree, both);
  ASSERT_TRUE(content.has_value());
  ASSERT_EQ(content->chart_pages.size(), 2U);
  EXPECT_THAT(content->chart_pages[0], HasSubstr(">VERBEEK</text>"));
  EXPECT_THAT(content->chart_pages[1], HasSubstr("<circle"));
  EXPECT_THAT(content->chart_pages[0], ::testing::Not(HasSubstr("<circle")));

  // A box chart of 13 generations of which four are known is cut along the
  // lines that go on: a few pages, not the tiles of the whole drawing.
  for (const PageMode mode : {PageMode::Tile, PageMode::Fit}) {
    // The last column of 13 generations has 2^12 = 4096 places, nearly all of them empty for this
    // family.
    ExportOptions deep = options("@I1@", ReportDirection::Up, 13);
    deep.chart = true;
    deep.page_mode = mode;
    auto pages = report_content(tree, deep);
    ASSERT_TRUE(pages.has_value()) << pages.error();
    EXPECT_LE(pages->chart_pages.size(), 2U) << app::choice_text(mode);
  }
}

// A preview of the first page typesets only what that page can hold: the
// entries after it, and the charts after them, are left out.
TEST(ReportContent, APreviewTypesetsOnlyWhatItsPagesHold) {
  std::string text =
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I0@ INDI\n1 NAME Stam /Vader/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I0@\n";
  // The CHIL lines belong to @F1@ and must come before the next record starts, so the children
  // take two loops.
  for (int i = 1; i <= 150; ++i) text += "1 CHIL @I" + std::to_string(i) + "@\n";
  for (int i = 1; i <= 150; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Kind" + std::to_string(i) +
            " /Vader/\n1 BIRT\n2 DATE 1900\n"
            "2 PLAC Delft\n1 DEAT\n2 DATE 1980\n1 FAMC @F1@\n";
  }
  const store::Project tree = project_of(text + "0 TRLR\n");
  ExportOptions down = options("@I0@", ReportDirection::Down, 1);
  down.chart = true;
  auto whole = build_report(tree, down, std::nullopt);
  ASSERT_TRUE(whole.has_value()) << whole.error();
  // The last argument asks for 1 page. It limits what is typeset and isn't an exact cut, so the
  // check allows up to 5 pages.
  auto preview = build_report(tree, down, std::nullopt, 1);
  ASSERT_TRUE(preview.has_value()) << preview.error();
  EXPECT_LT(preview->pages, whole->pages);
  EXPECT_LE(preview->pages, 5U);
}

TEST(ReportContent, TheMapTakesTheScopeOneGenerationShortOfTheReport) {
  const store::Project tree = project_of(testing::kReportFamily);
  // The map goes one step less than the number asked for. Upwards, 2 gives one step: the root and
  // both parents, as in the report. Downwards, 1 gives no step, so Hendrik's children are in the
  // report but not on the map.
  ExportOptions up = options("@I1@", ReportDirection::Up, 2);
  up.map = true;
  auto content = report_content(tree, up);
  ASSERT_TRUE(content.has_value() && content->map_persons.has_value());
  EXPECT_THAT(*content->map_persons, ElementsAre("@I1@", "@I2@", "@I3@"));
  ExportOptions down = options("@I2@", ReportDirection::Down, 1);
  down.map = true;
  content = report_content(tree, down);
  ASSERT_TRUE(content.has_value() && content->map_persons.has_value());
  EXPECT_THAT(*content->map_persons, ElementsAre("@I2@"));
  down.map = false;
  content = report_content(tree, down);
  EXPECT_FALSE(content->map_persons.has_value());
}

TEST(AncestorCharts, BoxesStandByTheirKekuleNumbers) {
  const ChartPerson someone{
      .given = "A", .surname = "B", .suffix = "", .birth = "", .death = "", .notes = {}, .photo = {}};
  const AncestorTable table = {{1, someone}, {3, someone}, {16, someone}};
  // A column is 52 wide and five generations need 16 rows of 19, so 260 by 304. Number n of
  // generation g is centred at (n - 2^g + 0.5) × 304 / 2^g: 152 for 1, 228 for 3 and 9.5 for 16,
  // at the top of the last column, whose boxes start at 2 + 4 × 52 = 210.
  const ChartDrawing five = draw_ancestor_boxes(table, 5, false);
  EXPECT_EQ(five.width, 260);
  EXPECT_EQ(five.height, 304);
  // Only the connector from 1 to its mother 3; 16's child 8 is not there.
  EXPECT_EQ(five.svg.find("<path"), five.svg.rfind("<path"));
  // The path leaves box 1 at its right side, x 46, turns halfway through the gap at 50 and reaches
  // the box of 3 at 54.
  EXPECT_THAT(five.svg, HasSubstr(R"(<path d="M46 152 H50 V228 H54" fill="none" stroke="#888" stroke-width="0.3"/>)"));
  EXPECT_THAT(five.svg, HasSubstr(R"(<rect x="210" y="1.5" width="44")"));

  const ChartDrawing six = draw_ancestor_boxes(table, 6, false);
  // One more generation adds a column of 52 and doubles the rows: 32 × 19 = 608.
  EXPECT_EQ(six.width, 312);
  EXPECT_EQ(six.height, 608);
  const ChartDrawing none = draw_ancestor_boxes({{1, someone}}, 0, true);
  EXPECT_EQ(none.width, 60);
  EXPECT_EQ(none.height, 186);
}

TEST(AncestorCharts, FanSectorsTakeTheirShareAndTheHueOfTheirBranch) {
  // The width is 48 per generation plus 6: 198 for 4 and 294 for 6. A request for 0 gets 102, the
  // width of 2 generations.
  EXPECT_EQ(draw_ancestor_fan({}, 4).width, 198);
  EXPECT_EQ(draw_ancestor_fan({}, 0).width, 102);
  EXPECT_EQ(draw_ancestor_fan({}, 6).height, 294);
  std::vector<float> hues;
  // Halving a number gives the child's number, and these hues follow the one from 4 to 7 reached
  // that way: 8 goes to 4 and gets 210, 31 goes through 15 to 7 and gets 285. Numbers 2 and 3
  // share the hues of 4 and 6.
  for (const std::uint32_t n : {2U, 3U, 4U, 5U, 6U, 7U, 8U, 15U, 31U, 4'294'967'295U}) hues.push_back(ancestor_hue(n));
  EXPECT_THAT(hues, ElementsAre(210, 28, 210, 140, 28, 285, 210, 285, 285, 285));

  // Number 2 fills the left half from straight up, number 3 the right half.
  const ChartPerson someone{
      .given = "A", .surname = "B", .suffix = "", .birth = "", .death = "", .notes = {}, .photo = {}};
  ChartDrawing fan = draw_ancestor_fan({{1, someone}, {2, someone}}, 2);
  ChartDrawing by_hand;
  by_hand.width = fan.width;
  write_box_lines(by_hand, 51, 51, someone, std::nullopt);
  // SVG's y axis points down, so -90 degrees is straight up, -270 straight down, and the sweep
  // between them passes the left side. The drawings are compared as whole strings, so the centre
  // must be written before the segment, and the absent number 3 must leave no trace.
  write_fan_segment(by_hand, 51, 51, 1, -270, -90, someone, 210, std::nullopt);
  EXPECT_EQ(fan.svg, by_hand.svg);
}

TEST(ReportEntries, PersonDictKeepsItsKeysInOrder) {
  ChartPerson jan{.given = "Jan",
                  .surname = "Smit",
                  .suffix = "",
                  .birth = "1900",
                  .death = "",
                  .notes = {"n1"},
                  .photo = "data:image/jpeg;base64,AA=="};
  // The photo stays out of the entry although this person has one.
  EXPECT_EQ(person_dict(jan, "4", {}).dump(),
            R"({"number":"4","given":"Jan","surname":"Smit","birth":"1900","death":"","notes":["n1"]})");
  jan.birth.clear();
  jan.notes.clear();
  // An extra key that exists already replaces the value in its old place, as given does here; a
  // new one goes to the end.
  EXPECT_EQ(person_dict(jan, "1", {{"parents", "P"}, {"given", "Johannes"}}).dump(),
            R"({"number":"1","given":"Johannes","surname":"Smit","birth":"","death":"","notes":[],"parents":"P"})");
  // A suffix comes after the extra keys, and its key is absent when it is empty.
  jan.suffix = "Jr.";
  EXPECT_EQ(person_dict(jan, "2", {{"parents", "P"}}).dump(),
            R"({"number":"2","given":"Jan","surname":"Smit","birth":"","death":"","notes":[],"parents":"P",)"
            R"("suffix":"Jr."})");
}

TEST(ReportEntries, MarriageEntriesOfARange) {
  const ChartPerson p{.given = "G", .surname = "S", .suffix = "", .birth = "", .death = "", .notes = {}, .photo = {}};
  const AncestorTable table = {{1, p}, {2, p}, {3, p}, {6, p}};
  // The range includes from and excludes to, so generation g is 2^g to 2^(g+1). Number 4 has a
  // marriage but no person and gets no entry; 3 and 6 have no marriage and get an empty text.
  const MarriageTable marriages = {{2, "1950, Delft"}, {4, "1920"}};
  const auto numbers = [&](std::uint64_t from, std::uint64_t to) {
    std::string out;
    for (const json& e : marriage_entries(table, marriages, from, to))
      out += e["number"].get<std::string>() + "[" + e["marriage"].get<std::string>() + "] ";
    return out;
  };
  EXPECT_EQ(numbers(2, 4), "2[1950, Delft] 3[] ");
  EXPECT_EQ(numbers(1, 2), "1[] ");
  EXPECT_EQ(numbers(4, 8), "6[] ");
  EXPECT_EQ(numbers(8, 16), "");
}

TEST(ReportEntries, TheYearsOfAMapListEntry) {
  struct Case {
    std::optional<std::int32_t> birth;
    const char* death;
    const char* years;
  };
  // The birth is already a year, while the death is free text from which the first year is taken:
  // 1950 and not the day 12, 1940 from a range. A text without a year gives the same result as an
  // empty one.
  const Case cases[] = {
      {1900, "12 MAR 1950", "1900–1950"},
      {1900, "", "°1900"},
      {std::nullopt, "BET 1940 AND 1945", "†1940"},
      {std::nullopt, "TO 1945", "†1945"},
      {1900, "in de oorlog", "°1900"},
      {1900, "1950, Gent", "1900–1950"},
      {-5, "", "°-5"},
      {std::nullopt, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(map_list_years(c.birth, c.death), c.years) << c.death;
}

// The map page of a British family draws only the places its texts surely
// name: "Castile" alone could be Castile in New York State, so it is listed
// as not on the map, and no life line crosses the Atlantic.
TEST(ReportInputs, TheMapPageDrawsNoGuess) {
  const store::Project tree = project_of(
      "0 @I1@ INDI\n1 NAME Anne /Hyde/\n1 BIRT\n2 PLAC London, England\n1 DEAT\n2 PLAC Castile\n"
      "0 @I2@ INDI\n1 NAME Jane /Hyde/\n1 BIRT\n2 PLAC London, England\n1 DEAT\n2 PLAC London, England\n");
  ReportContent content;
  content.title = "T";
  content.map_persons = std::vector<std::string>{"@I1@", "@I2@"};
  auto prepared = prepare_report(tree, content, std::nullopt);
  ASSERT_TRUE(prepared.has_value());
  ASSERT_EQ(prepared->files.size(), 1U);
  const std::string& svg = prepared->files[0].bytes;
  EXPECT_THAT(svg, HasSubstr(">Castile <tspan fill=\"#999\">×1</tspan>"));
  // The points are London once for Anne and twice for Jane; Castile isn't counted.
  EXPECT_THAT(svg, HasSubstr("2 people · 3 points"));
  // Jane's path from London to London; Anne, with one point, has none.
  std::size_t paths = 0;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++paths;
  EXPECT_EQ(paths, 1U);
}

TEST(ReportInputs, TheMapPageAndItsListsPerLifePhase) {
  const store::Project tree = project_of(testing::kReportFamily);
  ReportContent without;
  without.title = "T";
  auto none = prepare_report(tree, without, std::nullopt);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->inputs["map_pages"], 0);
  EXPECT_TRUE(none->files.empty());
  std::vector<std::string> keys;
  for (const auto& [key, value] : none->inputs.items()) keys.push_back(key);
  // The order of the keys counts too, and the same keys are there for a report without charts or
  // map.
  EXPECT_THAT(keys, ElementsAre("title", "root", "text", "up", "generations", "chart_pages", "map_pages", "map_lists",
                                "families", "watermark", "lang", "labels"));
  EXPECT_EQ(
      none->inputs["labels"].dump(),
      R"j({"children":"Children:","child_of":"Child of","nameless":"(no name)","places":"Places per life phase"})j");

  // A map that would show no point is left out.
  ReportContent empty_map = without;
  // emplace() makes an empty list, which asks for a map with nobody on it, while an unset
  // map_persons asks for no map. Both give 0 map pages.
  empty_map.map_persons.emplace();
  empty_map.chart_pages = {"<svg/>", "<svg></svg>"};
  auto charts_only = prepare_report(tree, empty_map, std::nullopt);
  ASSERT_TRUE(charts_only.has_value());
  EXPECT_EQ(charts_only->inputs["map_pages"], 0);
  EXPECT_EQ(charts_only->inputs["chart_pages"], 2);
  EXPECT_EQ(charts_only->inputs["map_lists"], json::array());
  ASSERT_EQ(charts_only->files.size(), 2U);
  EXPECT_EQ(charts_only->files[0].name + " " + charts_only->files[1].name, "chart_0.svg chart_1.svg");

  ReportContent family = without;
  // The xrefs are out of order on purpose of the sorting check below, and @F1@ and @X@ have to be
  // passed over without a row.
  family.map_persons = std::vector<std::string>{"@I4@", "@F1@", "@I1@", "@X@", "@I3@", "@I2@"};
  family.chart_pages = {"<svg/>"};
  auto lists = prepare_report(tree, family, std::nullopt);
  ASSERT_TRUE(lists.has_value());
  EXPECT_EQ(lists->inputs["map_pages"], 1);
  ASSERT_EQ(lists->files.size(), 2U);
  EXPECT_EQ(lists->files[1].name, "map.svg");
  std::vector<std::string> rows;
  for (const json& list : lists->inputs["map_lists"]) {
    std::string row = list["label"].get<std::string>() + " " + list["color"].get<std::string>() + ":";
    for (const json& e : list["persons"]) {
      row += " " + e["name"].get<std::string>() + " (" + e["years"].get<std::string>() + ") " +
             e["place"].get<std::string>() + " " + e["date"].get<std::string>() + ";";
    }
    rows.push_back(row);
  }
  // Rows go by surname and then given name, so DE WIT comes first. One person can be in several
  // lists, as Lotte is, and the years in brackets span the whole life even in the list of one
  // phase.
  EXPECT_THAT(rows,
              ElementsAre("Birth #2a7de1: DE WIT Johanna (°1957) Delft 1957; VERBEEK Hendrik (°1955) Utrecht 1955; "
                          "VERBEEK Lotte (°1985) Leiden 12 March 1985;",
                          "Adult #e2a100: VERBEEK Lotte (°1985) Amsterdam 2010;",
                          "Death #555555: VERBEEK Willem (1925–1999) Utrecht 3 June 1999;"));
}

}  // namespace
}  // namespace virelda::pdf
