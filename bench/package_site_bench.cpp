// The HTML page of a package made from a large tree (VIRELDA_BENCH_TREE;
// bench/make-large-tree.sh makes one): the whole page of scope "all", living
// persons shielded, media of every kind, with the page's size in the label.
// The plan is made once, outside the measured loop.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "bridge/process_memory.hpp"
#include "package/html_site.hpp"
#include "package/package_plan.hpp"
#include "store/project.hpp"

namespace {

namespace package = virelda::package;

std::optional<package::PlannedPackage> g_plan;

void BM_WriteHtmlSite(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string page = package::write_html_site(*g_plan, "Stamboom", std::nullopt);
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetLabel(fmt::format("index.html of {:.1f} MB, {} persons", static_cast<double>(bytes) / 1e6,
                             g_plan->selection.persons.size()));
}
BENCHMARK(BM_WriteHtmlSite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);
  const char* path = std::getenv("VIRELDA_BENCH_TREE");
  if (path == nullptr || *path == '\0') {
    std::puts("VIRELDA_BENCH_TREE is not set: nothing to measure (bench/make-large-tree.sh makes a tree).");
    return 0;
  }
  const auto tree = virelda::store::open_document(path);
  if (!tree) {
    std::fprintf(stderr, "%s\n", tree.error().c_str());
    return 1;
  }
  package::PackageOptions options;
  options.scope = package::PackageScope::All;
  options.living = package::LivingChoice::Private;
  options.html = true;
  options.kinds = {"PORTRAIT", "MEMORIAL_CARD", "GRAVESTONE", "HISTORICAL_DOCUMENT", "FAMILY_PHOTO"};
  auto plan = package::plan_package(*tree, options);
  if (!plan) {
    std::fprintf(stderr, "%s\n", plan.error().c_str());
    return 1;
  }
  g_plan = std::move(*plan);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
