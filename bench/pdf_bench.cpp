// The PDF export's parts apart: the Node process's start-up alone, the tree
// view's PDF of a 200-box drawing (typesetting with and without the system's
// fonts, and the whole command), and six A4 page previews by our renderer
// beside pdftoppm at the same size. Target: the tree PDF under 1 s, the
// preview under 2 s.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "pdf/child_process.hpp"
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
  const auto folder = std::filesystem::temp_directory_path() / "virelda-pdf-bench";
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
