// The PDF export's parts apart: the Node process's start-up alone, the tree
// view's PDF of a 200-box drawing (typesetting with and without the system's
// fonts, and the whole command), six A4 page previews by our renderer beside
// pdftoppm at the same size, one family photo's page (its picture alone and
// the whole typeset page), and a 5-generation kwartierstaat with both charts,
// portraits, the map and two family-photo pages: its content, its inputs, its
// typesetting and rendering, the whole export_pdf and export_preview; royal92's
// ten-generation parenteel of George III.
// Targets: the tree PDF under 1 s, the preview under 2 s, the report under 3 s.

#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include <vips/vips8>

#include "base/child_process.hpp"
#include "gedcom/record_index.hpp"
#include "media/family_photo_info.hpp"
#include "media/image_library.hpp"
#include "pdf/family_photo_page.hpp"
#include "pdf/family_photo_pdf.hpp"
#include "pdf/page_previews.hpp"
#include "pdf/pdf_commands.hpp"
#include "pdf/report_builder.hpp"
#include "pdf/report_template.hpp"
#include "pdf/template_files.hpp"
#include "pdf/tree_pdf.hpp"
#include "pdf/typesetting.hpp"
#include "pdf/typst_engine.hpp"
#include "store/project.hpp"

namespace {

namespace base = virelda::base;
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
    auto outcome = base::run_child(
        {.argv = {"node", "-e", ""}, .environment = {}, .input = {}, .time_limit = std::chrono::seconds(30)});
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_NodeStartUp)->Unit(benchmark::kMillisecond);

void BM_TypesetTreePage(benchmark::State& state) {
  const bool system_fonts = state.range(0) != 0;
  const std::vector<pdf::VirtualFile> files = {{"tree.svg", tree_drawing()}};
  const std::string markup(base::embedded_text(pdf::template_files(), "tree_page.typ"));
  const auto inputs = pdf::tree_page_inputs(2200, 1600, true);
  for (auto _ : state) {
    auto document = pdf::typeset_document(engine(), markup, files, inputs, system_fonts);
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
    auto outcome = base::run_child(
        {.argv = {"pdftoppm", "-png", "-r", "144", "-l", "6", file.string(), (folder / "page").string()},
         .environment = {},
         .input = {},
         .time_limit = std::chrono::seconds(60)});
    if (!outcome || outcome->exit_code != 0) state.SkipWithError("pdftoppm failed");
  }
}
BENCHMARK(BM_Pdftoppm6PagesAt2)->Unit(benchmark::kMillisecond);

// A full pedigree of 31 persons over five generations, each with a portrait of
// 600 x 800 pixels, a birth, a residence and a death in towns of the
// gazetteer, and every couple's marriage; two family photos of 3000 x 2000
// pixels, each with the root and her parents tagged.
const virelda::store::Project& kwartierstaat_tree() {
  static const virelda::store::Project project = [] {
    const auto folder = bench_folder() / "kwartierstaat";
    std::filesystem::create_directories(folder);
    const vips::VImage portrait =
        (vips::VImage::black(600, 800, vips::VImage::option()->set("bands", 3)) + std::vector<double>{180, 150, 120})
            .cast(VIPS_FORMAT_UCHAR);
    const char* towns[] = {"Utrecht", "Leiden", "Delft", "Amsterdam", "Gent", "Haarlem", "Zwolle", "Breda"};
    std::string gedcom = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int n = 1; n <= 31; ++n) {
      const std::string photo = fmt::format("p{}.jpg", n);
      portrait.jpegsave((folder / photo).string().c_str());
      const int generation = static_cast<int>(std::bit_width(static_cast<unsigned>(n))) - 1;
      const int born = 1990 - 28 * generation;
      gedcom += fmt::format(
          "0 @I{0}@ INDI\n1 NAME Voornaam{0} /Achternaam{1}/\n1 SEX {2}\n1 BIRT\n2 DATE {3}\n2 PLAC {4}\n"
          "1 RESI\n2 TYPE Adult\n2 DATE {5}\n2 PLAC {6}\n1 DEAT\n2 DATE {7}\n2 PLAC {6}\n1 OBJE @M{0}@\n",
          n, n / 2, n % 2 == 0 ? "M" : "F", born, towns[n % 8], born + 25, towns[(n + 3) % 8], born + 70);
      if (n < 16) gedcom += fmt::format("1 FAMC @F{}@\n", n);
      if (n > 1) gedcom += fmt::format("1 FAMS @F{}@\n", n / 2);
      if (n <= 3) {
        gedcom += fmt::format("1 OBJE @G1@\n2 _RECT {0},400,500,600\n1 OBJE @G2@\n2 _RECT {0},300,450,500\n",
                              200 + 800 * (n - 1));
      }
      gedcom += fmt::format("0 @M{}@ OBJE\n1 FILE {}\n2 FORM jpg\n", n, photo);
    }
    for (int n = 1; n < 16; ++n) {
      gedcom += fmt::format(
          "0 @F{0}@ FAM\n1 HUSB @I{1}@\n1 WIFE @I{2}@\n1 MARR\n2 DATE {3}\n2 PLAC {4}\n1 CHIL @I{0}@\n", n, 2 * n,
          2 * n + 1, 1985 - 28 * (static_cast<int>(std::bit_width(static_cast<unsigned>(n))) - 1), towns[n % 8]);
    }
    const vips::VImage group =
        (vips::VImage::black(3000, 2000, vips::VImage::option()->set("bands", 3)) + std::vector<double>{120, 140, 90})
            .cast(VIPS_FORMAT_UCHAR);
    for (int g = 1; g <= 2; ++g) {
      group.jpegsave((folder / fmt::format("gezin{}.jpg", g)).string().c_str());
      gedcom +=
          fmt::format("0 @G{0}@ OBJE\n1 FILE gezin{0}.jpg\n2 FORM jpg\n1 TITL Gezin {0}\n1 _KIND FAMILY_PHOTO\n", g);
    }
    gedcom += "0 TRLR\n";
    auto made = virelda::store::project_from_bytes(gedcom);
    if (!made) return virelda::store::new_project();
    made->path = folder / "kwartierstaat.ged";
    return std::move(*made);
  }();
  return project;
}

pdf::ExportOptions kwartierstaat_options() {
  return {.xref = "@I1@",
          .direction = pdf::ReportDirection::Up,
          .generations = 5,
          .text = true,
          .chart = true,
          .photos = true,
          .notes = true,
          .page_mode = pdf::PageMode::Fit,
          .radial = true,
          .map = true,
          .family_photos = {"@G1@", "@G2@"},
          .out_path = (bench_folder() / "kwartierstaat.pdf").string()};
}

// royal92's parenteel of George III over ten generations, where his
// descendants married each other: the walk, the sections and the box chart
// of some four hundred persons, then the whole report typeset.
//   VIRELDA_TESTDATA=DIR   the public test data (its gedcom/ folder)
const virelda::store::Project* royal_tree() {
  static const std::optional<virelda::store::Project> project = []() -> std::optional<virelda::store::Project> {
    const char* data = std::getenv("VIRELDA_TESTDATA");
    if (data == nullptr) return std::nullopt;
    auto opened =
        virelda::store::open_document(std::filesystem::path(data) / "gedcom/d-jeffrey-gedcom-samples/royal92.ged");
    if (!opened) return std::nullopt;
    return std::move(*opened);
  }();
  return project ? &*project : nullptr;
}

pdf::ExportOptions parenteel_options() {
  return {.xref = "@I130@",
          .direction = pdf::ReportDirection::Down,
          .generations = 10,
          .text = true,
          .chart = true,
          .photos = false,
          .notes = false,
          .page_mode = pdf::PageMode::Fit,
          .radial = false,
          .map = false,
          .family_photos = {},
          .out_path = {}};
}

void BM_ParenteelContent10Generations(benchmark::State& state) {
  const virelda::store::Project* royal = royal_tree();
  if (royal == nullptr) {
    state.SkipWithError("set VIRELDA_TESTDATA to the public test data");
    return;
  }
  for (auto _ : state) {
    auto content = pdf::report_content(*royal, parenteel_options());
    if (!content) state.SkipWithError(content.error().c_str());
  }
}
BENCHMARK(BM_ParenteelContent10Generations)->Unit(benchmark::kMillisecond);

void BM_ParenteelReport10Generations(benchmark::State& state) {
  const virelda::store::Project* royal = royal_tree();
  if (royal == nullptr) {
    state.SkipWithError("set VIRELDA_TESTDATA to the public test data");
    return;
  }
  for (auto _ : state) {
    auto report = pdf::build_report(*royal, parenteel_options(), std::nullopt);
    if (!report) state.SkipWithError(report.error().c_str());
  }
}
BENCHMARK(BM_ParenteelReport10Generations)->Unit(benchmark::kMillisecond);

// The sections, the box chart with its portraits (thumbnails cached after the
// first run) and the fan chart.
void BM_ReportContent5Generations(benchmark::State& state) {
  for (auto _ : state) {
    auto content = pdf::report_content(kwartierstaat_tree(), kwartierstaat_options());
    if (!content) state.SkipWithError(content.error().c_str());
  }
}
BENCHMARK(BM_ReportContent5Generations)->Unit(benchmark::kMillisecond);

// The map page and lists, the two family-photo pages and the named inputs,
// once the gazetteer is loaded.
void BM_ReportInputs5Generations(benchmark::State& state) {
  const auto content = pdf::report_content(kwartierstaat_tree(), kwartierstaat_options());
  // The gazetteer and the map layers load once per process, not per report.
  benchmark::DoNotOptimize(pdf::prepare_report(kwartierstaat_tree(), *content, std::nullopt));
  for (auto _ : state) {
    auto prepared = pdf::prepare_report(kwartierstaat_tree(), *content, std::nullopt);
    if (!prepared) state.SkipWithError(prepared.error().c_str());
  }
}
BENCHMARK(BM_ReportInputs5Generations)->Unit(benchmark::kMillisecond);

const pdf::PreparedReport& prepared_kwartierstaat() {
  static const pdf::PreparedReport prepared = [] {
    auto content = pdf::report_content(kwartierstaat_tree(), kwartierstaat_options());
    auto made = pdf::prepare_report(kwartierstaat_tree(), std::move(*content), std::nullopt);
    return made ? std::move(*made) : pdf::PreparedReport{};
  }();
  return prepared;
}

// Typst alone (with Node's start-up), on the inputs made above.
void BM_TypesetReport5Generations(benchmark::State& state) {
  for (auto _ : state) {
    auto document = pdf::typeset_document(engine(), pdf::report_template(), prepared_kwartierstaat().files,
                                          prepared_kwartierstaat().inputs, false);
    if (!document) state.SkipWithError(document.error().c_str());
    state.counters["pages"] = document ? static_cast<double>(document->pages) : 0;
  }
}
BENCHMARK(BM_TypesetReport5Generations)->Unit(benchmark::kMillisecond);

// export_pdf's whole work once the tree is locked.
void BM_ExportPdfKwartierstaat(benchmark::State& state) {
  for (auto _ : state) {
    auto result = pdf::write_report_pdf(kwartierstaat_tree(), kwartierstaat_options(), std::nullopt);
    if (!result) state.SkipWithError(result.error().c_str());
  }
}
BENCHMARK(BM_ExportPdfKwartierstaat)->Unit(benchmark::kMillisecond);

// export_preview's work: the report built, its first six pages rendered.
void BM_ExportPreviewKwartierstaat6Pages(benchmark::State& state) {
  for (auto _ : state) {
    auto document = pdf::build_report(kwartierstaat_tree(), kwartierstaat_options(), std::nullopt);
    if (!document) {
      state.SkipWithError(document.error().c_str());
      break;
    }
    auto previews = pdf::render_page_previews(*document, 6, 2.0F);
    if (!previews) state.SkipWithError(previews.error().c_str());
  }
}
BENCHMARK(BM_ExportPreviewKwartierstaat6Pages)->Unit(benchmark::kMillisecond);

// The rendering alone, of the report's first six pages.
void BM_RenderReport6Pages(benchmark::State& state) {
  const auto document = pdf::build_report(kwartierstaat_tree(), kwartierstaat_options(), std::nullopt);
  if (!document) {
    state.SkipWithError(document.error().c_str());
    return;
  }
  for (auto _ : state) {
    auto previews = pdf::render_page_previews(*document, 6, 2.0F);
    if (!previews) state.SkipWithError(previews.error().c_str());
  }
}
BENCHMARK(BM_RenderReport6Pages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
