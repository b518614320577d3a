// The report typeset through Typst and read back by poppler-utils: the text
// of a kwartierstaat in Dutch and English, the pages' sizes, the fonts, the
// portraits, and the failures that leave nothing behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <vips/vips8>

#include "app/person_row.hpp"
#include "base/texts.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/record_index.hpp"
#include "media/test_pictures.hpp"
#include "pdf/pdf_commands.hpp"
#include "pdf/poppler_tools.hpp"
#include "pdf/report_builder.hpp"
#include "report_family.hpp"
#include "store/project.hpp"
#include "support/fed_fifo.hpp"
#include "support/sample_trees.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;
using virelda::testing::read_file;
using virelda::testing::TempDir;

ExportOptions everything(std::string out_path) {
  return {.xref = "@I1@",
          .direction = ReportDirection::Up,
          .generations = 4,
          .text = true,
          .chart = true,
          .photos = false,
          .notes = true,
          .page_mode = PageMode::Fit,
          .radial = true,
          .map = true,
          .family_photos = {},
          .out_path = std::move(out_path)};
}

store::Project family_in(const TempDir& dir, std::string_view text = testing::kReportFamily) {
  dir.write("familie.ged", text);
  auto project = store::project_from_bytes(text);
  EXPECT_TRUE(project.has_value());
  if (!project) return store::new_project();
  project->path = dir / "familie.ged";
  return std::move(*project);
}

// "portrait" or "landscape" A4 of each page, as pdfinfo reads them.
std::vector<std::string> page_shapes(const std::string& path) {
  std::istringstream out(testing::run_tool({"pdfinfo", "-f", "1", "-l", "999", path}));
  std::vector<std::string> shapes;
  for (std::string line; std::getline(out, line);) {
    if (!line.starts_with("Page ") || line.find(" size:") == std::string::npos) continue;
    const std::string size = line.substr(line.find_first_not_of(' ', line.find(" size:") + 6));
    shapes.push_back(size == "595.276 x 841.89 pts (A4)"   ? "portrait"
                     : size == "841.89 x 595.276 pts (A4)" ? "landscape"
                                                           : size);
  }
  return shapes;
}

class ReportPdf : public ::testing::Test {
 protected:
  ~ReportPdf() override { base::DUTCH = false; }
  TempDir dir;
};

TEST_F(ReportPdf, AKwartierstaatReadsInDutchAndInEnglish) {
  const store::Project tree = family_in(dir);
  base::DUTCH = true;
  const std::string dutch = (dir / "kwartierstaat.pdf").string();
  auto written = write_report_pdf(tree, everything(dutch), std::nullopt);
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_EQ(written->path, dutch);
  EXPECT_EQ(written->bytes, read_file(dutch).size());
  EXPECT_EQ(testing::pdfinfo(dutch, "Pages"), std::to_string(written->pages));
  // The text in portrait, the box chart, fan chart and map in landscape,
  // then the lists of places in portrait again.
  EXPECT_THAT(page_shapes(dutch), ElementsAre("portrait", "landscape", "landscape", "landscape", "portrait"));

  const std::string text = testing::run_tool({"pdftotext", "-layout", dutch, "-"});
  for (const char* expected :
       {"Kwartierstaat van Lotte Verbeek", "Generatie 0 — Proband", "Generatie 1 — Ouders", "Generatie 2 — Grootouders",
        "Generatie 3 — Overgrootouders", "VERBEEK Hendrik", "∞ 1980, Leiden", "∞ 1950, Utrecht", "∞ Delft",
        "† 3 juni 1999, Utrecht", "Timmerman in Utrecht", "Plaatsen per levensfase", "Geboorte (3)",
        "VERBEEK Willem 1925–1999", "virelda.example"}) {
    EXPECT_THAT(text, HasSubstr(expected));
  }
  // Every page counts all pages; the layout mode squeezes the counter's blanks.
  const std::string raw = testing::run_tool({"pdftotext", "-raw", dutch, "-"});
  for (const char* counter : {"virelda.example 1 / 5", "virelda.example 4 / 5", "virelda.example 5 / 5"}) {
    EXPECT_THAT(raw, HasSubstr(counter));
  }
  // Each number stands before its person, in Kekule order.
  std::vector<std::size_t> at;
  for (const char* numbered : {"1 VERBEEK Lotte", "2 VERBEEK Hendrik", "3 DE WIT Johanna", "4 VERBEEK Willem",
                               "5 BAKKER Grietje", "6 DE WIT Cornelis", "7 JANSEN Maria", "8 VERBEEK Jacobus"}) {
    const std::string_view entry(numbered);
    const std::size_t space = entry.find(' ');
    const std::string pattern = std::string(entry.substr(0, space)) + "\\s+" + std::string(entry.substr(space + 1));
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, std::regex(pattern))) << numbered << "\n" << text;
    at.push_back(static_cast<std::size_t>(found.position(0)));
  }
  EXPECT_TRUE(std::ranges::is_sorted(at));
  // The marriage stands with the husband, not with the wife.
  const std::size_t johanna = text.find("DE WIT Johanna");
  EXPECT_LT(text.find("∞ 1980, Leiden"), johanna);

  base::DUTCH = false;
  const std::string english = (dir / "ancestors.pdf").string();
  ExportOptions text_only = everything(english);
  text_only.chart = text_only.radial = text_only.map = false;
  ASSERT_TRUE(write_report_pdf(tree, text_only, std::nullopt).has_value());
  EXPECT_THAT(page_shapes(english), ElementsAre("portrait"));
  const std::string en = testing::run_tool({"pdftotext", "-layout", english, "-"});
  for (const char* expected : {"Ancestors of Lotte Verbeek", "Generation 0 — Subject", "Generation 1 — Parents",
                               "Generation 2 — Grandparents", "Generation 3 — Great-grandparents", "∞ 1980, Leiden"}) {
    EXPECT_THAT(en, HasSubstr(expected));
  }
  EXPECT_THAT(en, ::testing::Not(HasSubstr("Generatie")));
}

// The dates of a kwartierstaat as other programs write them: a run of blanks,
// qualifiers, ranges, a dual year, a calendar, an interpreted date and free
// text. The report words each in its own language, and no GEDCOM keyword is
// left on any page, the map's lists included.
TEST_F(ReportPdf, DatesReadInTheReportsLanguage) {
  const store::Project tree = family_in(
      dir,
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Anna /Smit/\n1 BIRT\n2 DATE 4 JUN 1738\n2 PLAC Leiden\n1 DEAT\n2 DATE ABT    1799\n"
      "1 RESI\n2 TYPE Adult\n2 DATE FROM 1760 TO 1770\n2 PLAC Amsterdam\n1 FAMC @F1@\n"
      "0 @I2@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 12 MAR 1700/01\n1 DEAT\n2 DATE AFT 1750\n1 FAMC @F2@\n"
      "1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Sara /Levi/\n1 BIRT\n2 DATE @#DJULIAN@ 12 MAR 1710\n1 DEAT\n2 DATE in de zomer\n"
      "1 FAMS @F1@\n"
      "0 @I4@ INDI\n1 NAME Pieter /Smit/\n1 BIRT\n2 DATE BET 1670 AND 1675\n1 DEAT\n"
      "2 DATE INT 1740 (volgens de grafsteen)\n1 FAMS @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 MARR\n2 DATE BEF 1738\n1 CHIL @I1@\n"
      "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I2@\n"
      "0 TRLR\n");
  const std::regex keyword(
      R"(\b(ABT|BEF|AFT|BET|AND|FROM|TO|INT|JULIAN|JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)\b)");
  struct Language {
    bool dutch;
    std::vector<const char*> lines;
  };
  const Language languages[] = {
      {true,
       {"* 4 juni 1738, Leiden", "† omstreeks 1799", "* 12 maart 1700/01", "∞ vóór 1738", "† na 1750",
        "* 12 maart 1710 (juliaans)", "† in de zomer", "* tussen 1670 en 1675", "† 1740 (volgens de grafsteen)",
        "Amsterdam · van 1760 tot 1770", "Leiden · 4 juni 1738"}},
      {false,
       {"* 4 June 1738, Leiden", "† about 1799", "* 12 March 1700/01", "∞ before 1738", "† after 1750",
        "* 12 March 1710 (Julian)", "† in de zomer", "* between 1670 and 1675", "† 1740 (volgens de grafsteen)",
        "Amsterdam · from 1760 to 1770", "Leiden · 4 June 1738"}},
  };
  for (const Language& language : languages) {
    base::DUTCH = language.dutch;
    const std::string path = (dir / (language.dutch ? "nl.pdf" : "en.pdf")).string();
    ExportOptions options = everything(path);
    options.chart = options.radial = false;
    ASSERT_TRUE(write_report_pdf(tree, options, std::nullopt).has_value());
    // The asterisk carries a variation selector the reading keeps.
    std::string text = testing::run_tool({"pdftotext", "-layout", path, "-"});
    text = std::regex_replace(text, std::regex("\xEF\xB8\x8E"), "");
    for (const char* line : language.lines) EXPECT_THAT(text, HasSubstr(line)) << language.dutch;
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, keyword)) << found.str(0) << "\n" << text;
  }
}

TEST_F(ReportPdf, AParenteelShowsChildrenAndOnlyTheBuiltInFonts) {
  const store::Project tree = family_in(dir);
  const std::string path = (dir / "parenteel.pdf").string();
  ExportOptions down = everything(path);
  down.xref = "@I2@";
  down.direction = ReportDirection::Down;
  down.map = false;
  ASSERT_TRUE(write_report_pdf(tree, down, std::nullopt).has_value());
  const std::string text = testing::run_tool({"pdftotext", "-layout", path, "-"});
  EXPECT_THAT(text, HasSubstr("Descendants of Hendrik Verbeek"));
  EXPECT_THAT(text, HasSubstr("Children: 1.1 Lotte Verbeek, 1.2 Sanne Verbeek"));
  // Each marriage on a line of its own with one "∞".
  EXPECT_THAT(text, HasSubstr("∞ DE WIT Johanna — 1980, Leiden\n"));
  EXPECT_THAT(text, HasSubstr("∞ (unknown partner)\n"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("— ∞")));
  const std::vector<std::string> fonts = testing::pdf_fonts(path);
  EXPECT_THAT(fonts, ::testing::Contains(StartsWith("LibertinusSerif")));
  for (const std::string& font : fonts) {
    EXPECT_TRUE(font.starts_with("LibertinusSerif") || font.starts_with("NewCM") || font.starts_with("DejaVuSansMono"))
        << font;
  }
  EXPECT_THAT(testing::run_tool({"pdffonts", path}), ::testing::Not(HasSubstr(" no ")));  // every font embedded
}

// royal92: George III's descendants married each other (George V and Mary
// of Teck both descend from him), so over ten generations more lines reach
// his 385 descendants than there are persons. Each is described once, where
// the fewest generations lead to him or her; every other place is one line
// that names that entry.
TEST_F(ReportPdf, EachOfGeorgeIIIsDescendantsIsDescribedOnce) {
  auto royal = virelda::testing::sample_tree("royal92.ged");
  if (!royal) GTEST_SKIP() << "no public test data";
  ExportOptions options = everything("");
  options.xref = "@I130@";
  options.direction = ReportDirection::Down;
  options.generations = 10;
  options.chart = options.radial = options.map = options.notes = false;

  auto content = report_content(*royal, options);
  ASSERT_TRUE(content.has_value()) << content.error();
  std::size_t described = 0;
  std::size_t pointing = 0;
  for (const app::json& section : content->generations) {
    for (const app::json& person : section["persons"]) ++(person.contains("see") ? pointing : described);
  }
  const gedcom::RecordIndex records(royal->doc);
  EXPECT_EQ(described, gedcom::walk_relatives(records, "@I130@", gedcom::Kin::Children, 10).reached().size());
  EXPECT_EQ(described, 385U);
  EXPECT_GT(pointing, 0U);

  for (const bool dutch : {true, false}) {
    base::DUTCH = dutch;
    options.out_path = (dir / (dutch ? "parenteel.pdf" : "descendants.pdf")).string();
    ASSERT_TRUE(write_report_pdf(*royal, options, std::nullopt).has_value());
    const std::string text = testing::run_tool({"pdftotext", "-layout", options.out_path, "-"});
    // Edward VIII is described under his mother, four generations down;
    // under his father, five down, he points there.
    EXPECT_THAT(text, ::testing::ContainsRegex(std::string("1\\.5\\.1\\.2\\.2\\.1 +WINDSOR Edward_VIII ") +
                                               (dutch ? "zie" : "see") + " 1\\.10\\.3\\.1\\.1\n"));
    EXPECT_THAT(text, ::testing::ContainsRegex("1\\.10\\.3\\.1\\.1 +WINDSOR Edward_VIII\n"));
    const std::size_t wedding = text.find("Chateau de Cande");
    ASSERT_NE(wedding, std::string::npos);
    EXPECT_EQ(text.find("Chateau de Cande", wedding + 1), std::string::npos);
  }
}

// kennedy: places written with every part of the place form, empty ones
// too ("New York City, , , NY, USA", ", , , , Vietnam"). The text and the
// lists of places per life phase print them alike, without the empty parts.
TEST_F(ReportPdf, EveryPlaceIsPrintedInOneForm) {
  auto kennedy = virelda::testing::sample_tree("kennedy.ged");
  if (!kennedy) GTEST_SKIP() << "no public test data";
  ExportOptions options = everything("");
  options.xref = "@I105@";  // Joseph Patrick Kennedy
  options.direction = ReportDirection::Down;
  options.generations = 3;
  options.chart = options.radial = options.notes = false;
  for (const bool dutch : {true, false}) {
    base::DUTCH = dutch;
    options.out_path = (dir / (dutch ? "parenteel.pdf" : "descendants.pdf")).string();
    ASSERT_TRUE(write_report_pdf(*kennedy, options, std::nullopt).has_value());
    const std::string text = testing::run_tool({"pdftotext", "-layout", options.out_path, "-"});
    const std::size_t lists = text.find(dutch ? "Plaatsen per levensfase" : "Places per life phase");
    ASSERT_NE(lists, std::string::npos);
    EXPECT_THAT(text.substr(0, lists), HasSubstr("New York City, NY, USA"));
    EXPECT_THAT(text.substr(lists), HasSubstr("New York City, NY, USA"));
    EXPECT_THAT(text.substr(lists), HasSubstr("  Vietnam · "));
    EXPECT_THAT(text, ::testing::Not(::testing::ContainsRegex(", *,")));
  }
}

// royal92: the father of James Hamilton, Duke of Abercorn, is known only by
// his title (NAME "//", TITL "Duke Albercorn I"): the text and his box in
// the chart give the title, not "(no name)" and an empty box.
TEST_F(ReportPdf, APersonKnownByATitleIsNamedByIt) {
  auto royal = virelda::testing::sample_tree("royal92.ged");
  if (!royal) GTEST_SKIP() << "no public test data";
  ExportOptions options = everything("");
  options.xref = "@I386@";
  options.generations = 2;
  options.radial = options.map = options.notes = false;
  for (const bool dutch : {true, false}) {
    base::DUTCH = dutch;
    options.out_path = (dir / (dutch ? "kwartierstaat.pdf" : "ancestors.pdf")).string();
    ASSERT_TRUE(write_report_pdf(*royal, options, std::nullopt).has_value());
    ASSERT_EQ(testing::pdfinfo(options.out_path, "Pages"), "2");
    const std::string text = testing::run_tool({"pdftotext", "-layout", "-f", "1", "-l", "1", options.out_path, "-"});
    EXPECT_THAT(text, ::testing::ContainsRegex("\n +2 +Duke Albercorn I\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr(dutch ? "(naamloos)" : "(no name)")));
    const std::string chart = testing::run_tool({"pdftotext", "-f", "2", "-l", "2", options.out_path, "-"});
    EXPECT_THAT(chart, HasSubstr("Duke Albercorn I"));
  }
}

// royal92: Prince Charles's kwartierstaat of five generations, sixteen
// boxes high, reads on one page when fitted and takes two in tiles; of six
// generations it no longer reads on one page, and the report says how many
// pieces it was cut into.
TEST_F(ReportPdf, FitPrintsOnOnePageWhatReadsThereAndSaysWhenItCuts) {
  auto royal = virelda::testing::sample_tree("royal92.ged");
  if (!royal) GTEST_SKIP() << "no public test data";
  ExportOptions options = everything("");
  options.xref = "@I58@";
  options.generations = 5;
  options.text = options.radial = options.map = options.notes = false;
  struct Case {
    std::uint32_t generations;
    PageMode mode;
    std::string pages;
    std::optional<CutChart> cut;
  };
  const Case cases[] = {
      {5, PageMode::Fit, "1", std::nullopt},
      {5, PageMode::Tile, "2", std::nullopt},
      {6, PageMode::Fit, "2", CutChart{.pieces = 9, .pages = 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.generations) + " " + std::string(app::choice_text(c.mode)));
    options.generations = c.generations;
    options.page_mode = c.mode;
    auto content = report_content(*royal, options);
    ASSERT_TRUE(content.has_value()) << content.error();
    EXPECT_EQ(content->cut_chart, c.cut);
    options.out_path = (dir / ("chart-" + std::to_string(c.generations) + ".pdf")).string();
    ASSERT_TRUE(write_report_pdf(*royal, options, std::nullopt).has_value());
    EXPECT_EQ(testing::pdfinfo(options.out_path, "Pages"), c.pages);
    // Every person of the chart on its pages, none too small to read.
    const std::string text = testing::run_tool({"pdftotext", options.out_path, "-"});
    const std::uint32_t last = (1U << c.generations) - 1;
    EXPECT_THAT(text, ::testing::ContainsRegex("\n" + std::to_string(last) + "\n"));
    EXPECT_GT(testing::smallest_word(options.out_path), 3.5);
  }
}

TEST_F(ReportPdf, PortraitsComeOnlyFromRegularFiles) {
  const vips::VImage red =
      (vips::VImage::black(40, 50, vips::VImage::option()->set("bands", 3)) + std::vector<double>{200, 0, 0})
          .cast(VIPS_FORMAT_UCHAR);
  void* buffer = nullptr;
  std::size_t size = 0;
  red.write_to_buffer(".png", &buffer, &size);
  const std::string png(static_cast<const char*>(buffer), size);
  g_free(buffer);
  dir.write("lotte.png", png);
  // Hendrik's photo is a pipe that hands a picture to a reader that does not
  // look first, and would keep a careless one waiting without a writer.
  const virelda::testing::FedFifo pipe(dir / "hendrik.png", png);
  std::string text(testing::kReportFamily);
  text.insert(text.find("1 FAMC @F1@\n") + 12, "1 OBJE @M1@\n");
  text.insert(text.find("1 NOTE Timmerman"), "1 OBJE @M2@\n");
  text.insert(text.size() - 7,
              "0 @M1@ OBJE\n1 FILE lotte.png\n2 FORM png\n0 @M2@ OBJE\n1 FILE hendrik.png\n2 FORM png\n");
  const store::Project tree = family_in(dir, text);
  ExportOptions options = everything((dir / "portretten.pdf").string());
  options.photos = true;
  options.text = options.radial = options.map = false;
  auto content = report_content(tree, options);
  ASSERT_TRUE(content.has_value()) << content.error();
  ASSERT_EQ(content->chart_pages.size(), 1U);
  const std::string& page = content->chart_pages[0];
  EXPECT_EQ(page.find("<image "), page.rfind("<image "));
  EXPECT_THAT(page, HasSubstr("<image href=\"data:image/"));
  ASSERT_TRUE(write_report_pdf(tree, options, std::nullopt).has_value());
  EXPECT_THAT(page_shapes(options.out_path), ElementsAre("landscape"));
}

// A tree received from someone else may name any picture of this machine,
// and a report is sent on: the charts' portraits and the family-photo pages
// come only from inside the tree folder, after every link and "..", and the
// others are noted as left out. The editor still shows them.
TEST_F(ReportPdf, PicturesComeOnlyFromInsideTheTreeFolder) {
  const std::filesystem::path folder = dir / "boom";
  const std::filesystem::path outside = dir / "buiten";
  media::testing::save_picture(media::testing::flat_grey(40, 50, 90), folder / "fotos/lotte.jpg");
  media::testing::save_picture(media::testing::flat_grey(300, 200, 120), folder / "fotos/gezin.jpg");
  media::testing::save_picture(media::testing::flat_grey(64, 32, 200), outside / "ik.jpg");
  media::testing::save_picture(media::testing::flat_grey(96, 48, 30), outside / "vakantie.jpg");
  std::filesystem::create_symlink(outside / "ik.jpg", folder / "fotos/link.jpg");
  const std::string me = (outside / "ik.jpg").string();
  // The portraits of Lotte (@I1@) and her ancestors @I2@ to @I6@.
  const std::vector<std::string> portraits = {"fotos/lotte.jpg", "../buiten/ik.jpg", me,
                                              "file://" + me,    "fotos/link.jpg",   "https://example.org/ik.jpg"};
  std::string text(testing::kReportFamily);
  std::string media;
  for (std::size_t i = 0; i < portraits.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string head = "0 @I" + n + "@ INDI\n";
    text.insert(text.find(head) + head.size(), "1 OBJE @P" + n + "@\n");
    media += "0 @P" + n + "@ OBJE\n1 FILE " + portraits[i] + "\n";
  }
  media += "0 @M1@ OBJE\n1 FILE fotos/gezin.jpg\n1 _KIND FAMILY_PHOTO\n0 @M2@ OBJE\n1 FILE " +
           (outside / "vakantie.jpg").string() + "\n1 _KIND FAMILY_PHOTO\n";
  text.insert(text.size() - 7, media);
  auto tree = store::project_from_bytes(text);
  ASSERT_TRUE(tree.has_value()) << tree.error();
  tree->path = folder / "familie.ged";

  ExportOptions options = everything((dir / "rapport.pdf").string());
  options.photos = true;
  options.radial = options.map = false;
  options.family_photos = {"@M2@", "@M1@"};
  auto content = report_content(*tree, options);
  ASSERT_TRUE(content.has_value()) << content.error();
  ASSERT_EQ(content->chart_pages.size(), 1U);
  const std::string& chart = content->chart_pages[0];
  EXPECT_EQ(chart.find("<image "), chart.rfind("<image "));
  EXPECT_THAT(content->left_out, ElementsAre("../buiten/ik.jpg", me, "file://" + me, "fotos/link.jpg"));
  auto prepared = prepare_report(*tree, *content, std::nullopt);
  ASSERT_TRUE(prepared.has_value()) << prepared.error();
  EXPECT_THAT(prepared->left_out, ElementsAre("../buiten/ik.jpg", me, "file://" + me, "fotos/link.jpg",
                                              (outside / "vakantie.jpg").string()));
  ASSERT_EQ(prepared->inputs["families"].size(), 1U);

  ASSERT_TRUE(write_report_pdf(*tree, options, std::nullopt).has_value());
  EXPECT_THAT(testing::pdf_image_sizes(options.out_path), UnorderedElementsAre("40x50", "300x200"));
  const gedcom::RecordIndex records(tree->doc);
  EXPECT_TRUE(app::primary_photo_path(*tree, records, *records.find_person("@I2@")).has_value());
}

TEST_F(ReportPdf, FamilyPhotosEndTheReportOnLandscapePages) {
  const vips::VImage photo =
      (vips::VImage::black(300, 200, vips::VImage::option()->set("bands", 3)) + std::vector<double>{90, 120, 160})
          .cast(VIPS_FORMAT_UCHAR);
  photo.jpegsave((dir / "gezin.jpg").string().c_str());
  dir.write("kapot.jpg", "geen foto");
  std::string text(testing::kReportFamily);
  text.insert(text.find("1 NOTE Timmerman"), "1 OBJE @M5@\n2 _RECT 10,10,80,80\n");
  text.insert(text.size() - 7,
              "0 @M5@ OBJE\n1 FILE gezin.jpg\n2 FORM jpg\n1 TITL Gezin Verbeek\n1 _KIND FAMILY_PHOTO\n"
              "0 @M6@ OBJE\n1 FILE weg.jpg\n2 FORM jpg\n1 _KIND FAMILY_PHOTO\n"
              "0 @M7@ OBJE\n1 FILE kapot.jpg\n2 FORM jpg\n1 _KIND FAMILY_PHOTO\n");
  const store::Project tree = family_in(dir, text);
  ReportContent content;
  content.title = "T";
  content.text = true;
  // A photo whose file is gone, and an xref of no record, get no page; the
  // names keep the photo's place in the list.
  content.family_photos = {"@M6@", "@M5@", "@X9@", "@M5@"};
  auto prepared = prepare_report(tree, content, std::nullopt);
  ASSERT_TRUE(prepared.has_value()) << prepared.error();
  ASSERT_EQ(prepared->files.size(), 2U);
  EXPECT_EQ(prepared->files[0].name + " " + prepared->files[1].name, "family_1.svg family_3.svg");
  ASSERT_EQ(prepared->inputs["families"].size(), 2U);
  std::vector<std::string> keys;
  for (const auto& [key, value] : prepared->inputs["families"][0].items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("title", "subtitle", "legend", "notes", "file"));
  EXPECT_EQ(prepared->inputs["families"][1]["file"], "family_3.svg");

  const std::string path = (dir / "met-fotos.pdf").string();
  ExportOptions options = everything(path);
  options.chart = options.radial = options.map = false;
  options.family_photos = {"@M5@", "@M5@"};
  ASSERT_TRUE(write_report_pdf(tree, options, std::nullopt).has_value());
  EXPECT_THAT(page_shapes(path), ElementsAre("portrait", "landscape", "landscape"));
  EXPECT_THAT(testing::run_tool({"pdftotext", "-layout", path, "-"}), HasSubstr("Gezin Verbeek"));

  // A photo that cannot be decoded gets no page either; the others do.
  content.family_photos = {"@M7@", "@M5@"};
  auto broken = prepare_report(tree, content, std::nullopt);
  ASSERT_TRUE(broken.has_value()) << broken.error();
  ASSERT_EQ(broken->files.size(), 1U);
  EXPECT_EQ(broken->files[0].name, "family_1.svg");
}

TEST_F(ReportPdf, FailuresWriteNothing) {
  const store::Project tree = family_in(dir);
  ExportOptions options = everything((dir / "weg" / "rapport.pdf").string());
  options.map = false;
  auto missing_folder = write_report_pdf(tree, options, std::nullopt);
  ASSERT_FALSE(missing_folder.has_value());
  EXPECT_THAT(missing_folder.error(), StartsWith(options.out_path + ": "));
  EXPECT_FALSE(std::filesystem::exists(dir / "weg"));

  options.out_path = "";
  auto empty = write_report_pdf(tree, options, std::nullopt);
  ASSERT_FALSE(empty.has_value());
  EXPECT_THAT(empty.error(), StartsWith(": "));

  // An old report stays whole when the new one cannot replace it.
  const std::string old = dir.write("oud.pdf", "%PDF- old").string();
  options.out_path = old;
  options.xref = "@F1@";
  EXPECT_EQ(write_report_pdf(tree, options, std::nullopt).error(), "persoon niet gevonden");
  EXPECT_EQ(read_file(old), "%PDF- old");

  // An entry without the marriage the template reads fails in the engine.
  ReportContent content;
  content.title = "T";
  content.text = true;
  const ChartPerson person{
      .given = "A", .surname = "B", .suffix = "", .birth = "", .death = "", .notes = {}, .photo = {}};
  content.generations.push_back({{"label", "L"}, {"persons", {person_dict(person, "1", {})}}});
  auto typeset = compile_report(tree, content, std::nullopt);
  ASSERT_FALSE(typeset.has_value());
  EXPECT_THAT(typeset.error(), StartsWith("typst: "));
  EXPECT_THAT(typeset.error(), HasSubstr("marriage"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // familie.ged, oud.pdf
}

}  // namespace
}  // namespace virelda::pdf
