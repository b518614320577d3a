// The package's documents as a reader gets them, made from the public royal92
// tree as the export view makes them (text, box chart with photos and fan
// chart; the map is left to its own tests): neither poppler nor qpdf has
// anything to say of the file, and read back with poppler no two words of any
// page overlap and none is printed too small to read (a box chart shrunk onto
// one page set its names at a fraction of a point). The fan chart's words run at every angle, and pdftotext
// boxes a slanted word in the upright rectangle around it, so the words are
// compared on the documents without it; the fan chart's lines are kept
// inside their sectors by its own tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package/package_pdf.hpp"
#include "package/package_plan.hpp"
#include "pdf/poppler_tools.hpp"
#include "store/project.hpp"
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
    const fs::path file = fs::path(VIRELDA_TESTDATA) / "gedcom/d-jeffrey-gedcom-samples/royal92.ged";
    if (!fs::is_regular_file(file)) return;
    auto opened = store::open_document(file);
    ASSERT_TRUE(opened.has_value());
    royal = new store::Project(std::move(*opened));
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

}  // namespace
}  // namespace virelda::package
