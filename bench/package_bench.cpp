// The export view's commands on the ~100 MB tree. `package_plan` of the whole tree, as the export view asks it after
// every change of a choice (target: under 500 ms on the ~100 MB tree): living persons shown, and shielded (the living
// test on every person, and the notes and sources only they point at kept home).
//
//   VIRELDA_BENCH_TREE=FILE   the tree (bench/package-bench.sh makes the ~100 MB
//                             one with scale-gedcom.py)
//   VIRELDA_BENCH_RESOURCES=DIR  the program's resource folder (the script
//                             gives the repository's `resources`)

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/app_state.hpp"
#include "app/command.hpp"
#include "base/texts.hpp"
#include "commands/command_table.hpp"
#include "package/package_pdf.hpp"
#include "store/project.hpp"

namespace virelda::app {
namespace {

AppState& tree_state() {
  static AppState state;
  static const bool opened = [] {
    const char* path = std::getenv("VIRELDA_BENCH_TREE");
    if (path == nullptr) {
      std::cerr << "set VIRELDA_BENCH_TREE to a GEDCOM file (bench/package-bench.sh)\n";
      std::exit(1);
    }
    auto project = store::open_document(path);
    if (!project) {
      std::cerr << path << ": " << project.error() << "\n";
      std::exit(1);
    }
    replace_project(state, std::move(*project));
    // The map pages of a report need the gazetteer and the outlines.
    if (const char* resources = std::getenv("VIRELDA_BENCH_RESOURCES")) state.resource_dir = resources;
    return true;
  }();
  (void)opened;
  return state;
}

void package_plan(benchmark::State& state, const char* living) {
  const Command* command = commands::find_command("package_plan");
  const json args = {{"options",
                      {{"scope", "all"},
                       {"living", living},
                       {"ged551", true},
                       {"ged7", true},
                       {"html", true},
                       {"kinds", {"PORTRAIT", "FAMILY_PHOTO", "GRAVESTONE", "MEMORIAL_CARD", "HISTORICAL_DOCUMENT"}}}}};
  for (auto _ : state) {
    Result result = run_guarded(*command, tree_state(), Payload{args, false});
    if (!result) {
      state.SkipWithError(result.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK_CAPTURE(package_plan, all_shown, "show")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(package_plan, all_private, "private")->Unit(benchmark::kMillisecond);

// `export_package` of the whole tree with both GEDCOM forms and the HTML page
// into a ZIP (target: 40 MB/s of uncompressed output, the answer's `bytes`).
void export_package_zip(benchmark::State& state) {
  const Command* command = commands::find_command("export_package");
  const std::filesystem::path zip = std::filesystem::temp_directory_path() / "virelda-package-bench.zip";
  const json args = {{"options",
                      {{"scope", "all"},
                       {"ged551", true},
                       {"ged7", true},
                       {"html", true},
                       {"kinds", {"PORTRAIT", "FAMILY_PHOTO", "GRAVESTONE", "MEMORIAL_CARD", "HISTORICAL_DOCUMENT"}},
                       {"target", "zip"},
                       {"out_path", zip.string()}}}};
  std::int64_t bytes = 0;
  for (auto _ : state) {
    Result result = run_guarded(*command, tree_state(), Payload{args, false});
    if (!result) {
      state.SkipWithError(result.error().c_str());
      break;
    }
    bytes += result->value()["bytes"].get<std::int64_t>();
  }
  state.SetBytesProcessed(bytes);
  std::error_code ignored;
  std::filesystem::remove(zip, ignored);
}
BENCHMARK(export_package_zip)->Unit(benchmark::kMillisecond)->UseRealTime();

// `package_preview` of the first 40 pages of a six-generation kwartierstaat, as
// the export view asks it (target: under 8 s). The root is George W. Bush of
// pres2020.ged unless VIRELDA_BENCH_ROOT names another.
void package_preview(benchmark::State& state) {
  const Command* command = commands::find_command("package_preview");
  const char* root = std::getenv("VIRELDA_BENCH_ROOT");
  const json args = {
      {"options",
       {{"scope", "ancestors"},
        {"xref", root != nullptr ? root : "@I1194@"},
        {"generations", std::getenv("VIRELDA_BENCH_GENS") ? std::atoi(std::getenv("VIRELDA_BENCH_GENS")) : 6},
        {"pdf", true},
        {"pdf_opts",
         {{"text", true},
          {"chart", true},
          {"photos", true},
          {"map", true},
          {"page_mode", std::getenv("VIRELDA_BENCH_TILE") ? "tile" : "fit"}}}}},
      {"maxPages", 40}};
  std::int64_t pages = 0;
  for (auto _ : state) {
    Result result = run_guarded(*command, tree_state(), Payload{args, false});
    if (!result) {
      state.SkipWithError(result.error().c_str());
      break;
    }
    pages = static_cast<std::int64_t>(result->value().at("images").size());
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(package_preview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The register's text of the whole tree in both languages: every person's
// entry with its worded dates and places, its marriages, children and
// parents, the part of the register PDF that grows with the tree.
void register_text(benchmark::State& state, bool dutch) {
  const auto project = lock_project(tree_state());
  if (!project) {
    state.SkipWithError(project.error().c_str());
    return;
  }
  const bool before = base::DUTCH.exchange(dutch);
  package::PackageOptions options;
  options.pdf_opts.text = true;
  package::PackageSelection selection;
  std::size_t persons = 0;
  for (auto _ : state) {
    const pdf::ReportContent content = package::register_content(**project, selection, options);
    persons = content.generations.front()["persons"].size();
    benchmark::DoNotOptimize(content);
  }
  base::DUTCH = before;
  state.counters["persons"] = static_cast<double>(persons);
}
BENCHMARK_CAPTURE(register_text, english, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(register_text, dutch, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virelda::app

// Memory kept between iterations, as a long-running program keeps it; the
// tree is read before any clock.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  virelda::app::tree_state();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
