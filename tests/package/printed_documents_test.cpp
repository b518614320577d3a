// The package's documents as a reader gets them, made from the public royal92
// tree as the export view makes them (text, box chart with photos and fan
// chart; the map is left to its own tests): neither poppler nor qpdf has
// anything to say of the file, and read back with poppler no two words of any
// page overlap and none is printed too small to read (a box chart shrunk onto
// one page set its names at a fraction of a point). The fan chart's words run at every angle, and pdftotext
// boxes a slanted word in the upright rectangle around it, so the words are
// compared on the documents without it; the fan chart's lines are kept
// inside their sectors by its own tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "package/package_pdf.hpp"
#include "package/package_plan.hpp"
#include "package/package_writer.hpp"
#include "pdf/poppler_tools.hpp"
#include "store/project.hpp"
#include "support/language.hpp"
#include "support/sample_trees.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

namespace fs = std::filesystem;
using virelda::testing::TempDir;

constexpr std::string_view kEdwardIII = "@I1229@";
constexpr std::string_view kPrinceCharles = "@I58@";

PackageOptions printed(PackageScope scope, std::string_view xref, std::uint64_t generations, pdf::PageMode page_mode,
                       bool fan) {
  PackageOptions options;
  options.scope = scope;
  options.xref = std::string(xref);
  options.generations = generations;
  options.pdf = true;
  options.pdf_opts = {.text = true,
                      .chart = true,
                      .photos = true,
                      .radial = fan,
                      .map = false,
                      .page_mode = page_mode,
                      .family_photos = {}};
  return options;
}

class PrintedDocuments : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (auto opened = virelda::testing::sample_tree("royal92.ged")) royal = new store::Project(std::move(*opened));
  }
  static void TearDownTestSuite() {
    delete royal;
    royal = nullptr;
  }
  void SetUp() override {
    if (royal == nullptr) GTEST_SKIP() << "no public test data";
  }

  // Every document of the package, each written to a file and checked; the
  // words only without a fan chart.
  void expect_clean(const PackageOptions& options, std::size_t documents) {
    auto plan = plan_package(*royal, options);
    ASSERT_TRUE(plan.has_value()) << plan.error();
    auto made = build_package_pdf(plan->project, plan->selection, options, std::nullopt, false);
    ASSERT_TRUE(made.has_value()) << made.error();
    ASSERT_EQ(made->size(), documents);
    for (const PackageDocument& document : *made) {
      SCOPED_TRACE(document.file_name);
      const fs::path file = dir.write(document.file_name, document.document.pdf);
      EXPECT_EQ(pdf::testing::pdf_complaints(file), "");
      if (options.pdf_opts.radial) continue;
      const std::vector<std::string> overlaps = pdf::testing::overlapping_words(file);
      EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, the first: " << overlaps.front();
      // The number under a box, the smallest text, printed 1.5 times smaller.
      EXPECT_GT(pdf::testing::smallest_word(file), 3.5);
    }
  }

  static store::Project* royal;
  TempDir dir;
};

store::Project* PrintedDocuments::royal = nullptr;

// Ten generations of Edward III's descendants: numbers up to twelve levels
// deep beside the names, a box chart too wide for one page, a fan of ten rings.
TEST_F(PrintedDocuments, ATenGenerationParenteel) {
  expect_clean(printed(PackageScope::Descendants, kEdwardIII, 10, pdf::PageMode::Fit, false), 1);
  expect_clean(printed(PackageScope::Descendants, kEdwardIII, 10, pdf::PageMode::Fit, true), 1);
}

// Eight generations of Prince Charles's ancestors, the box chart fitted to a
// page and in tiles.
TEST_F(PrintedDocuments, AnEightGenerationKwartierstaatFittedAndTiled) {
  expect_clean(printed(PackageScope::Ancestors, kPrinceCharles, 8, pdf::PageMode::Fit, false), 1);
  expect_clean(printed(PackageScope::Ancestors, kPrinceCharles, 8, pdf::PageMode::Tile, false), 1);
  expect_clean(printed(PackageScope::Ancestors, kPrinceCharles, 8, pdf::PageMode::Fit, true), 1);
}

// Every one of the tree's three thousand persons, alphabetically.
TEST_F(PrintedDocuments, TheRegister) { expect_clean(printed(PackageScope::All, "", 0, pdf::PageMode::Fit, false), 1); }

// Prince Charles's ancestors over six generations do not read on one page:
// fitted, the chart is cut into pieces, and the preview before the export
// and the result after it say into how many and on how many pages. In tiles,
// or over five generations, which read on one page fitted, they say nothing.
TEST_F(PrintedDocuments, AChartCutToBeReadIsNamedBeforeAndAfterTheExport) {
  struct Case {
    std::uint64_t generations;
    pdf::PageMode mode;
    std::optional<pdf::CutChart> cut;
  };
  const Case cases[] = {
      {6, pdf::PageMode::Fit, pdf::CutChart{.pieces = 9, .pages = 2}},
      {6, pdf::PageMode::Tile, std::nullopt},
      {5, pdf::PageMode::Fit, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.generations) + " " + std::string(app::choice_text(c.mode)));
    PackageOptions options = printed(PackageScope::Ancestors, kPrinceCharles, c.generations, c.mode, false);
    options.pdf_opts.text = options.pdf_opts.photos = false;
    auto plan = plan_package(*royal, options);
    ASSERT_TRUE(plan.has_value()) << plan.error();
    auto preview = package_preview_document(plan->project, plan->selection, options, std::nullopt, 2);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    EXPECT_EQ(preview->cut_chart, c.cut);

    options.target = TargetKind::Folder;
    options.out_path = (dir / ("uit-" + std::to_string(&c - cases))).string();
    auto written = write_package(*plan, options, std::nullopt);
    ASSERT_TRUE(written.has_value()) << written.error();
    ASSERT_EQ(written->files.size(), 1U);
    const nlohmann::ordered_json answer = *written;
    if (c.cut) {
      EXPECT_EQ(answer["cut_charts"], nlohmann::ordered_json::parse(R"([{"file":")" + written->files.front() +
                                                                    R"(","pieces":9,"pages":2}])"));
      EXPECT_EQ(pdf::testing::pdfinfo(fs::path(written->path) / written->files.front(), "Pages"), "2");
    } else {
      EXPECT_EQ(answer["cut_charts"], nlohmann::ordered_json::array());
    }
  }
}

// The register of the whole tree with its lists of places per life phase,
// in Dutch and in English, as poppler reads it.
class RegisterText : public PrintedDocuments {
 protected:
  // Typeset once per language for all the tests.
  std::string register_text(bool dutch) {
    static std::string texts[2];
    std::string& text = texts[dutch ? 1 : 0];
    if (text.empty()) text = typeset_register(dutch);
    return text;
  }

 private:
  std::string typeset_register(bool dutch) {
    const testing::Language language(dutch);
    PackageOptions options = printed(PackageScope::All, "", 0, pdf::PageMode::Fit, false);
    options.pdf_opts.map = true;
    auto plan = plan_package(*royal, options);
    EXPECT_TRUE(plan.has_value()) << plan.error();
    if (!plan) return {};
    auto made = build_package_pdf(plan->project, plan->selection, options, std::nullopt, false);
    EXPECT_TRUE(made.has_value()) << made.error();
    if (!made || made->size() != 1) return {};
    const fs::path file = dir.write(dutch ? "register.pdf" : "register-en.pdf", made->front().document.pdf);
    return pdf::testing::run_tool({"pdftotext", "-layout", file.string(), "-"});
  }
};

// royal92 writes "Darmstadt,,,Germany": the entries and the lists print it
// alike, without the empty parts.
TEST_F(RegisterText, EveryPlaceIsPrintedInOneForm) {
  for (const bool dutch : {true, false}) {
    const std::string text = register_text(dutch);
    const std::size_t lists = text.find(dutch ? "Plaatsen per levensfase" : "Places per life phase");
    ASSERT_NE(lists, std::string::npos);
    EXPECT_THAT(text.substr(0, lists), ::testing::HasSubstr("Darmstadt, Germany"));
    EXPECT_THAT(text.substr(lists), ::testing::HasSubstr("Darmstadt, Germany · "));
    EXPECT_THAT(text, ::testing::Not(::testing::ContainsRegex(", *,")));
  }
}

// royal92 has two kings Peter_I of Serbia, each an entry of his own: where
// another entry names one, as a parent, a partner or a child, his number
// says which. The Duke of Abercorn, known only by his title, is listed by it.
TEST_F(RegisterText, TheNumberSaysWhichOfTwoNamesakesIsMeant) {
  for (const bool dutch : {true, false}) {
    const std::string text = register_text(dutch);
    std::vector<std::string> kings;
    static const std::regex entry(R"(\n (\d+) +Peter_I\n)");
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) kings.push_back((*it)[1]);
    ASSERT_EQ(kings.size(), 2U);
    // Zorka's husband is the first, Helen's father the second.
    EXPECT_THAT(text, ::testing::HasSubstr("∞ Peter_I (" + kings[0] + ")"));
    EXPECT_THAT(text, ::testing::HasSubstr((dutch ? "Kind van Peter_I (" : "Child of Peter_I (") + kings[1] + ")"));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(: George \(\d+\), Alexander_I of_Yugoslavia \(\d+\))")));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n \d+ +Duke Albercorn I\n +∞ RUSSELL Louisa Jane \(\d+\))")));
  }
}

}  // namespace
}  // namespace virelda::package
