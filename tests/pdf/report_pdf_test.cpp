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

#include "base/texts.hpp"
#include "pdf/pdf_commands.hpp"
#include "pdf/poppler_tools.hpp"
#include "pdf/report_builder.hpp"
#include "report_family.hpp"
#include "store/project.hpp"
#include "support/fed_fifo.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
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
        "† 3 JUN 1999, Utrecht", "Timmerman in Utrecht", "Plaatsen per levensfase", "Geboorte (3)",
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
