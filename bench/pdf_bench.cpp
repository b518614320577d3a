// The PDF export's parts apart: the Node process's start-up alone, the tree
// view's PDF of a 200-box drawing (typesetting with and without the system's
// fonts, and the whole command), and six A4 page previews by our renderer
// beside pdftoppm at the same size. Target: the tree PDF under 1 s, the
// preview under 2 s. Beside them, one family photo's page: its picture alone
// and the whole typeset page.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "gedcom/record_index.hpp"
#include "media/family_photo_info.hpp"
#include "media/image_library.hpp"
#include "pdf/child_process.hpp"
#include "pdf/family_photo_page.hpp"
#include "pdf/family_photo_pdf.hpp"
#include "pdf/page_previews.hpp"
#include "pdf/tree_pdf.hpp"
#include "pdf/typesetting.hpp"
#include "pdf/typst_engine.hpp"

namespace {

namespace pdf = virelda::pdf;

pdf::TypstEngine engine() {
  static const auto found = pdf::find_typst_engine({});
  return found ? *found : pdf::TypstEngine{};
}

// 20 generations of 10 boxes, each with a name and years, as the tree view draws them.
std::string tree_drawing() {
  std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="2200" height="1600" font-family="Segoe UI, Libertinus Serif, sans-serif">)";
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 10; ++column) {
      const int x = 10 + (column * 218);
      const int y = 10 + (row * 79);
      svg += fmt::format(R"(<rect x="{}" y="{}" width="200" height="64" rx="6" fill="#eef" stroke="#336"/>)"
                         R"(<text x="{}" y="{}" font-size="14">Persoon {} van generatie {}</text>)"
                         R"(<text x="{}" y="{}" font-size="12">{} – {}</text>)",
                         x, y, x + 8, y + 24, column + 1, row + 1, x + 8, y + 46, 1800 + row, 1860 + row);
    }
  }
  return svg + "</svg>";
}

std::filesystem::path bench_folder() {
  auto folder = std::filesystem::temp_directory_path() / "virelda-pdf-bench";
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_NodeStartUp(benchmark::State& state) {
  for (auto _ : state) {
    auto outcome = pdf::run_child(
        {.argv = {"node", "-e", ""}, .environment = {}, .input = {}, .time_limit = std::chrono::seconds(30)});
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_NodeStartUp)->Unit(benchmark::kMillisecond);

void BM_TypesetTreePage(benchmark::State& state) {
  const bool system_fonts = state.range(0) != 0;
  const std::vector<pdf::VirtualFile> files = {{"tree.svg", tree_drawing()}};
  const std::string markup = pdf::tree_page_markup(2200, 1600, true);
  for (auto _ : state) {
    auto document = pdf::typeset_document(engine(), markup, files, std::nullopt, system_fonts);
    if (!document) state.SkipWithError(document.error().c_str());
  }
  state.SetLabel(system_fonts ? "with the system's fonts" : "built-in fonts only");
}
BENCHMARK(BM_TypesetTreePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExportSvgPdf200Boxes(benchmark::State& state) {
  const std::string svg = tree_drawing();
  const std::string out = (bench_folder() / "tree.pdf").string();
  for (auto _ : state) {
    auto result = pdf::export_svg_pdf(engine(), svg, 2200, 1600, out, true);
    if (!result) state.SkipWithError(result.error().c_str());
  }
}
BENCHMARK(BM_ExportSvgPdf200Boxes)->Unit(benchmark::kMillisecond);

// A scan of 3500 x 2500 pixels with eight tagged persons, in a tree of its own.
const virelda::store::Project& family_photo_tree() {
  static const virelda::store::Project tree = [] {
    virelda::media::start_image_library();
    const auto folder = bench_folder();
    const vips::VImage scan =
        vips::VImage::black(3500, 2500, vips::VImage::option()->set("bands", 3)) + std::vector<double>{90, 100, 110};
    scan.cast(VIPS_FORMAT_UCHAR).write_to_file((folder / "familie.png").c_str());
    std::string gedcom = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int i = 0; i < 8; ++i) {
      gedcom +=
          fmt::format("0 @I{}@ INDI\n1 NAME Kind {} /Smit/\n1 BIRT\n2 DATE {}\n1 OBJE @M1@\n2 _RECT {},{},300,400\n",
                      i + 1, i + 1, 1900 + i, 200 + (i * 400), 900 + ((i % 2) * 300));
    }
    gedcom += "0 @M1@ OBJE\n1 FILE familie.png\n1 TITL Familie Smit\n1 _KIND FAMILY_PHOTO\n0 TRLR\n";
    auto project = virelda::store::project_from_bytes(gedcom);
    if (!project) return virelda::store::new_project();
    project->path = folder / "stamboom.ged";
    return std::move(*project);
  }();
  return tree;
}

// The decoded photo comes from the image cache after the first round: this is
// the reduction to 2200 pixels, the JPEG and the drawing.
void BM_FamilyPhotoSvg(benchmark::State& state) {
  const virelda::gedcom::RecordIndex records(family_photo_tree().doc);
  const auto info = virelda::media::family_photo_info(family_photo_tree(), records, *records.find("@M1@"));
  for (auto _ : state) {
    auto page = pdf::family_photo_svg(*info);
    if (!page) state.SkipWithError(page.error().c_str());
  }
}
BENCHMARK(BM_FamilyPhotoSvg)->Unit(benchmark::kMillisecond);

void BM_FamilyPhotoPage(benchmark::State& state) {
  for (auto _ : state) {
    auto document = pdf::build_family_photo_pdf(engine(), family_photo_tree(), "@M1@");
    if (!document) state.SkipWithError(document.error().c_str());
  }
}
BENCHMARK(BM_FamilyPhotoPage)->Unit(benchmark::kMillisecond);

const pdf::TypesetDocument& six_pages() {
  static const pdf::TypesetDocument document = [] {
    std::string markup = "#set page(paper: \"a4\")\n#set text(font: \"Libertinus Serif\")\n";
    for (int page = 1; page <= 6; ++page) {
      markup += fmt::format("= Generatie {}\n#lorem(400)\n#pagebreak(weak: true)\n", page);
    }
    auto typeset = pdf::typeset_document(engine(), markup, {}, std::nullopt, false);
    return typeset ? *typeset : pdf::TypesetDocument{};
  }();
  return document;
}

void BM_Previews6PagesAt2(benchmark::State& state) {
  for (auto _ : state) {
    auto previews = pdf::render_page_previews(six_pages(), 6, 2.0F);
    if (!previews) state.SkipWithError(previews.error().c_str());
  }
}
BENCHMARK(BM_Previews6PagesAt2)->Unit(benchmark::kMillisecond);

// pdftoppm draws the same pages at the same size into PNG files.
void BM_Pdftoppm6PagesAt2(benchmark::State& state) {
  const auto folder = bench_folder();
  const auto file = folder / "six.pdf";
  std::ofstream(file, std::ios::binary) << six_pages().pdf;
  for (auto _ : state) {
    auto outcome =
        pdf::run_child({.argv = {"pdftoppm", "-png", "-r", "144", "-l", "6", file.string(), (folder / "page").string()},
                        .environment = {},
                        .input = {},
                        .time_limit = std::chrono::seconds(60)});
    if (!outcome || outcome->exit_code != 0) state.SkipWithError("pdftoppm failed");
  }
}
BENCHMARK(BM_Pdftoppm6PagesAt2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
